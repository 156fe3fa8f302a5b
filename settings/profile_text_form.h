#pragma once

#include <string>
#include <string_view>

namespace quorvane::settings {

// The form in which a profile file's text was found. The program reads and writes code page
// 932; the other forms are what a text editor leaves behind when the user saves the file in
// Unicode. Such a file is read as the text it holds, and written back in code page 932.
enum class ProfileTextForm {
    Cp932,       // the expected form (also any file the others do not describe)
    Utf8WithBom, // UTF-8 beginning with the byte order mark EF BB BF
    Utf16,       // UTF-16, with a byte order mark or beginning with a character of ASCII
};

// The form of a file's bytes. UTF-16 is recognised by its byte order mark (FF FE or FE FF), or
// without one when the file begins with two characters of ASCII in either byte order
// ("[" 00 "S" 00), which code page 932 text never does. UTF-8 only with its byte order mark: a
// file without one may be either, and reads as code page 932, as it always has.
//   EF BB BF "[A]"  ->  Utf8WithBom        "[" 00 "A" 00  ->  Utf16        "[A]"  ->  Cp932
[[nodiscard]] ProfileTextForm DetectProfileTextForm(std::string_view bytes);

// The bytes of a file in `form` as code page 932, the form the profile reader reads: the byte
// order mark removed and the text converted. A character that code page 932 cannot hold
// becomes "&#" + code point + ";", which the settings store reads back as that character.
// Bytes that are not valid in their form (an unpaired surrogate, an odd last byte) become
// U+FFFD, the replacement character, so that the damage shows. Code page 932 bytes come back
// unchanged.
//   (FF FE "[" 00 "A" 00 "]" 00, Utf16)  ->  "[A]"
//   (EF BB BF "k=☃", Utf8WithBom)  ->  "k=&#9731;"
[[nodiscard]] std::string ProfileBytesAsCp932(std::string_view bytes, ProfileTextForm form);

// The name of a form for messages: "code page 932", "UTF-8 with a byte order mark", "UTF-16".
[[nodiscard]] std::string_view ProfileTextFormName(ProfileTextForm form);

} // namespace quorvane::settings
