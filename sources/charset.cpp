/*
 * Turns a MIME charset label into a CharsetLabel. The label is first lowercased, with spaces and
 * quotes dropped. It is then checked against the US-ASCII names and the fixed alias table. Only
 * when both miss is it passed through GMime's charset table, and the alias table is tried again on
 * GMime's answer. A label that still matches nothing becomes Other, carrying the lowercased iconv
 * name.
 */
#include "sources/charset.h"

#include "sources/gmime_support.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvane::sources {
namespace {

struct Alias {
    std::string_view label;
    Encoding encoding;
};

// Entries are lower case because they are compared with the lowercased label, and the array's size
// of 26 matches the entries exactly.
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
    // Whitespace anywhere and double quotes are dropped, so a label written as ` "Shift_JIS" ` is
    // read as shift_jis.
    std::string lower;
    for (char c : label)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '"')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CharsetLabel result;
    // An empty or all-blank label keeps kind None and the default Charset.
    if (lower.empty())
        return result;
    if (std::find(kAscii.begin(), kAscii.end(), lower) != kAscii.end()) {
        result.kind = LabelKind::Ascii;
        return result;
    }
    // Kind is set to Known before the lookups because every path below ends in some charset, Other
    // included.
    result.kind = LabelKind::Known;
    auto known = [&result](std::string_view name) {
        for (const Alias& alias : kAliases) {
            if (alias.label == name) {
                result.charset.encoding = alias.encoding;
                return true;
            }
        }
        // "UTF-16" without a byte order: big-endian, as the charset's definition says.
        if (name == "utf-16") {
            result.charset.encoding = Encoding::Utf16Be;
            return true;
        }
        return false;
    };
    if (known(lower))
        return result;
    // Any other label is read through GMime's table of the names mail programs write
    // ("ks_c_5601-1987" is EUC-KR, "latin1" ISO-8859-1), into a name iconv opens.
    EnsureGMime();
    // GMime's answer may come in any case, so it is lowercased before the second lookup against
    // the same alias table.
    std::string iconvName = g_mime_charset_iconv_name(lower.c_str());
    for (char& c : iconvName)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (known(iconvName))
        return result;
    // The name kept for Other is the lowercased iconv name, not the label as the mail wrote it.
    result.charset = {Encoding::Other, iconvName};
    return result;
}

} // namespace quorvane::sources
