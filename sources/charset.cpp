#include "sources/charset.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvane::sources {
namespace {

struct Alias {
    std::string_view label;
    Encoding encoding;
};

constexpr std::array<Alias, 26> kAliases{{
    {"shift_jis", Encoding::Cp932},
    {"shift-jis", Encoding::Cp932},
    {"sjis", Encoding::Cp932},
    {"x-sjis", Encoding::Cp932},
    {"cp932", Encoding::Cp932},
    {"windows-31j", Encoding::Cp932},
    {"ms932", Encoding::Cp932},
    {"ms_kanji", Encoding::Cp932},
    {"csshiftjis", Encoding::Cp932},
    {"x-ms-cp932", Encoding::Cp932},
    {"euc-jp", Encoding::EucJp},
    {"x-euc-jp", Encoding::EucJp},
    {"eucjp", Encoding::EucJp},
    {"euc-jp-ms", Encoding::EucJp},
    {"eucjp-ms", Encoding::EucJp},
    {"cseucpkdfmtjapanese", Encoding::EucJp},
    {"iso-2022-jp", Encoding::Iso2022Jp},
    {"iso-2022-jp-1", Encoding::Iso2022Jp},
    {"iso-2022-jp-2", Encoding::Iso2022Jp},
    {"iso-2022-jp-3", Encoding::Iso2022Jp},
    {"csiso2022jp", Encoding::Iso2022Jp},
    {"iso2022jp", Encoding::Iso2022Jp},
    {"utf-8", Encoding::Utf8},
    {"utf8", Encoding::Utf8},
    {"utf-16le", Encoding::Utf16Le},
    {"utf-16be", Encoding::Utf16Be},
}};

constexpr std::array<std::string_view, 5> kAscii{"us-ascii", "ascii", "ansi_x3.4-1968", "iso646-us",
                                                 "csascii"};

} // namespace

CharsetLabel ReadCharsetLabel(std::string_view label) {
    std::string lower;
    for (char c : label)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '"')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CharsetLabel result;
    if (lower.empty())
        return result;
    if (std::find(kAscii.begin(), kAscii.end(), lower) != kAscii.end()) {
        result.kind = LabelKind::Ascii;
        return result;
    }
    result.kind = LabelKind::Known;
    for (const Alias& alias : kAliases) {
        if (alias.label == lower) {
            result.charset.encoding = alias.encoding;
            return result;
        }
    }
    // "UTF-16" without a byte order: big-endian, as the charset's definition says.
    if (lower == "utf-16") {
        result.charset.encoding = Encoding::Utf16Be;
        return result;
    }
    result.charset = {Encoding::Other, lower};
    return result;
}

} // namespace quorvane::sources
