#pragma once

#include <cstddef>
#include <string>

namespace quorvane::search {

// Text that is no words, the base64 of an attachment pasted into a body or a long hexadecimal
// string, would crowd the index out: every pair of its alphabet on the page, and its bulk in the
// texts a query must load to confirm a term. A run of at least kEncodedRunLength characters of
// base64's alphabet (letters, digits, "+/=" and the "-_" of its form for addresses) is taken for
// such text when it mixes both cases with digits or "+/" (base64), or is all hexadecimal digits
// with at least kEncodedRunDigits digits among them; a path or a long word is rarely either.
inline constexpr std::size_t kEncodedRunLength = 64;
inline constexpr std::size_t kEncodedRunDigits = 4;

// Removes those runs from `chars` at `from` and after; what stands around them stays.
//   U"see QUJD…(76 base64 characters)… here"  ->  U"see  here"
void DropEncodedRuns(std::u32string& chars, std::size_t from);

} // namespace quorvane::search
