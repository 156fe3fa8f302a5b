#pragma once

#include <string>
#include <string_view>

namespace quorvane::settings {

// The form in which the settings store keeps a UTF-8 text in a profile file, whose values are
// code page 932 on one line.
//
// Most characters are simply code page 932 (with the usual mappings, so "〜" is stored as
// 0x81 0x60 and reads back as "～", as everywhere else in the program). A character that code
// page 932 cannot hold, and a CR or LF, which a one-line entry cannot hold, is stored as the
// numeric character reference "&#" + decimal code point + ";" ("☃" -> "&#9731;"): readable,
// the same form the pages use for such characters, and readable by the Windows version of
// this program as plain text. A read turns such a reference back into its character only when
// the code point is one of those characters, so values written by the Windows version and
// everyday HTML such as "&#38;" or "&#12354;" read unchanged.
//
// A value that itself holds such a reference as text ("&#9731;" typed into a footer line) is
// stored with its "&" written as "&#38;" ("&#38;#9731;"); a read removes exactly one "&#38;"
// in front of such a reference. So every UTF-8 text reads back exactly as it was written.
// A file written elsewhere that holds "&#9731;" as text reads as "☃"; on a page both give the
// same character.
//
// Bytes that are not valid code page 932 (a lone lead byte, an unassigned code) read as U+FFFD,
// the replacement character, so the text stays valid UTF-8 and the damage is visible. The store
// does not write such a value back unless it was changed (see WriteText in profile_entries.h),
// so an untouched entry keeps its original bytes.

// The stored form of `utf8`, in code page 932, on one line.
//   "件名"  ->  0x8C 0x8F 0x96 0xBC       "a☃\n"  ->  "a&#9731;&#10;"
//   "&#9731;"  ->  "&#38;#9731;"          "&#38;" and "&#12354;"  ->  unchanged
[[nodiscard]] std::string EncodeProfileText(std::string_view utf8);

// The UTF-8 text of a stored value; the inverse of EncodeProfileText.
//   "a&#9731;&#10;"  ->  "a☃\n"          "&#38;#9731;"  ->  "&#9731;"       0x80  ->  "\uFFFD"
[[nodiscard]] std::string DecodeProfileText(std::string_view cp932);

} // namespace quorvane::settings
