#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::settings {

// The value forms of profile entries. Values here are the bytes of code page 932 as stored;
// only ASCII matters to the number forms, so they need no decoding.

// The text of a fixed-size read buffer that was filled with blanks before the read put the
// value and a NUL into it: removes the trailing blanks, then one NUL if the text now ends in
// one. It does not look for an earlier NUL, so the value's own trailing blanks survive.
// The reads of this library return the value at its exact length and need no trimming; this
// is for a caller that reads into such a buffer.
//   "abc\0     "  ->  "abc"        "abc  \0   "  ->  "abc  "        "abc   "  ->  "abc"
[[nodiscard]] std::string TrimProfileBuffer(std::string_view buffer);

// What a read with a buffer of `size` bytes returns of `value`: at most size - 1 bytes, and
// when the cut falls inside a double-byte character, without that character's lead byte.
// A size of 0 or 1 gives the empty text.
//   ("abcdef", 4) -> "abc"          ("ab" 0x8C 0x8F, 4) -> "ab"  (the lead byte 0x8C is dropped)
[[nodiscard]] std::string_view CutProfileValue(std::string_view value, std::size_t size);

// The number a value begins with: an optional "+" or "-", one or more digits, and optionally
// "." and more digits, starting at the value's first character. No blanks are skipped and
// there is no exponent. A value that does not begin so, or whose number is beyond the range
// of a double, reads as 0.
//   "3" -> 3    "-15" -> -15    "1.5" -> 1.5    "12abc" -> 12    "1e3" -> 1    " 1" -> 0
//   ".5" -> 0   "abc" -> 0      "" -> 0
[[nodiscard]] double ProfileNumber(std::string_view value);

// A check value or a count: the number the value begins with, rounded to the nearest whole
// number with halves to the even neighbour, as a 16-bit signed integer. A number outside
// -32768..32767 reads as 0, like a value that is not a number, so a damaged count never asks
// for a vast list.
//   "1" -> 1    "0.5" -> 0    "1.5" -> 2    "2.5" -> 2    "-1.5" -> -2    "40000" -> 0
[[nodiscard]] std::int16_t ProfileCheckValue(std::string_view value);

// A number as the store writes it: decimal digits with a leading "-" when negative, a
// fraction only when there is one, never an exponent.
//   3 -> "3"    -15 -> "-15"    1.5 -> "1.5"    -0.0 -> "0"
[[nodiscard]] std::string FormatProfileNumber(double number);

} // namespace quorvane::settings
