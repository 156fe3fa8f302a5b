#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quorvane::engine {

// Conversion between the program's UTF-8 texts and code page 932, the encoding of every text
// file the program reads or writes. Built on glibc iconv ("CP932") as it is, so the usual
// code page 932 mappings hold (for example "〜" becomes 0x81 0x60, which decodes as "～").

// Called for a character that code page 932 cannot hold; appends its replacement to `out`.
using UnencodableHandler = std::function<void(char32_t codePoint, std::string& out)>;

// Appends "&#" + decimal code point + ";", the form pages use for such characters.
void AppendNumericReference(char32_t codePoint, std::string& out);

// Appends the code page 932 form of `utf8` to `out`. A character that code page 932 cannot hold
// goes through `onUnencodable` (a numeric character reference by default); bytes that are not
// UTF-8 are copied unchanged, so a path already in code page 932 survives.
//   "件名<"  ->  0x8C 0x8F 0x96 0xBC '<'        "☃"  ->  "&#9731;"
void AppendCp932(std::string_view utf8, std::string& out,
                 const UnencodableHandler& onUnencodable = AppendNumericReference);

// The same, returning a new string.
[[nodiscard]] std::string EncodeCp932(std::string_view utf8,
                                      const UnencodableHandler& onUnencodable =
                                          AppendNumericReference);

// The length of the longest start of the code page 932 bytes `cp932` that is at most `limit`
// bytes long and does not cut a double-byte character in two.
//   Cp932Prefix("a" + 0x8C 0x8F, 2) == 1
[[nodiscard]] std::size_t Cp932Prefix(std::string_view cp932, std::size_t limit);

// True when code page 932 holds the character.
[[nodiscard]] bool CanEncodeCp932(char32_t codePoint);

// Called for a byte that is not valid code page 932 (a lone lead byte, an undefined code);
// appends its replacement to `out`.
using InvalidByteHandler = std::function<void(unsigned char byte, std::string& out)>;

// Appends U+FFFD, the replacement character.
void AppendReplacementCharacter(unsigned char byte, std::string& out);

// Appends the UTF-8 form of the code page 932 bytes `cp932` to `out`.
//   0x8C 0x8F 0x96 0xBC  ->  "件名"
void AppendUtf8FromCp932(std::string_view cp932, std::string& out,
                         const InvalidByteHandler& onInvalid = AppendReplacementCharacter);

// The same for a part of a text that goes on after it: the bytes at its end that begin a
// character the part does not finish are left unconverted, and their number returned, for the
// caller to put in front of the next part. Converting a text part by part so gives what
// converting it whole gives.
[[nodiscard]] std::size_t AppendUtf8FromCp932Part(std::string_view cp932, std::string& out,
                                                  const InvalidByteHandler& onInvalid =
                                                      AppendReplacementCharacter);

// The same, returning a new string.
[[nodiscard]] std::string DecodeCp932(std::string_view cp932,
                                      const InvalidByteHandler& onInvalid =
                                          AppendReplacementCharacter);

// Decodes one UTF-8 sequence at the start of `text`. Returns its length in bytes and sets
// `codePoint`, or returns 0 when the bytes there are not a valid, shortest-form sequence.
[[nodiscard]] std::size_t DecodeUtf8Sequence(std::string_view text, char32_t& codePoint);

// Appends the UTF-8 form of one code point.
void AppendUtf8(char32_t codePoint, std::string& out);

} // namespace quorvane::engine
