#pragma once

#include <string>
#include <string_view>

namespace quorvane::sources {

// The encodings this library decodes. Texts come in the first five (UTF-16 in either byte
// order); a mail part may name any other charset that iconv knows.
enum class Encoding { Cp932, EucJp, Iso2022Jp, Utf8, Utf16Le, Utf16Be, Other };

// An encoding, and for Other the charset name iconv opens.
struct Charset {
    Encoding encoding = Encoding::Cp932;
    std::string name; // only for Other

    bool operator==(const Charset&) const = default;
};

// What a mail part's charset label says: a known encoding, US-ASCII (which every text
// decoder reads alike), or nothing usable (absent or empty).
enum class LabelKind { Known, Ascii, None };

struct CharsetLabel {
    LabelKind kind = LabelKind::None;
    Charset charset;
};

// Reads a MIME charset label, case-insensitively, with the aliases Japanese mailers use.
//   "Shift_JIS", "x-sjis", "Windows-31J"  ->  Cp932      "ISO-2022-JP-2"  ->  Iso2022Jp
//   "us-ascii"  ->  Ascii                                "ISO-8859-1"     ->  Other
[[nodiscard]] CharsetLabel ReadCharsetLabel(std::string_view label);

} // namespace quorvane::sources
