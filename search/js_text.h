#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::search {

// The index files are scripts that a page loads; whatever they hold comes from mail, so every
// text is written so that it can end neither its string nor the script.

// Appends `utf8` as a JavaScript string literal in double quotes. Valid UTF-8 characters stay
// as they are, except those a literal or an HTML parser would take otherwise: '"', '\', '<'
// (so that no "</script>" or "<!--" appears), control characters, U+2028 and U+2029, which are
// written as escapes (a line break as "\n", the others as "\uXXXX"); each invalid byte (a lone
// surrogate's among them) becomes U+FFFD.
//   a"b</script>  ->  "a\"b\u003C/script>"
void AppendJsString(std::string_view utf8, std::string& out);

// The alphabet of numbers in index files, value 0 first.
inline constexpr std::string_view kNumberAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

// Numbers in index files are written in a 64-character alphabet of letters, digits, '+' and
// '/', five bits to a character, lowest first; a character whose value is 32 or more has
// another after it. 0..31 take one character, up to 1023 two.
//   AppendNumber(5) -> "5"      AppendNumber(33) -> "x1"  (33 = 1 + 32*1: 'x' is 32+1)
// Inline, as the index writes one for each page of each character and pair.
inline void AppendNumber(std::uint64_t value, std::string& out) {
    char digits[13];
    std::size_t n = 0;
    while (value >= 32) {
        digits[n++] = kNumberAlphabet[32 + (value & 31)];
        value >>= 5;
    }
    digits[n++] = kNumberAlphabet[value];
    out.append(digits, n);
}

// The start of an index file's call to the search page's script: "QS.<call>(<number>,".
inline void AppendFileStart(std::string& out, std::string_view call, std::uint64_t number) {
    out += "QS.";
    out += call;
    out += '(';
    out += std::to_string(number);
    out += ',';
}

} // namespace quorvane::search
