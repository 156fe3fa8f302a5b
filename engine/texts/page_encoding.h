#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::engine {

// The encoding of every page written.
enum class PageEncoding { ShiftJis, Utf8 };

// Texts of the program (UTF-8) as the pages of a run hold them: in code page 932 for Shift_JIS
// pages, in UTF-8 for UTF-8 pages.

// Appends the UTF-8 text `utf8` to `out` in the page's encoding. For Shift_JIS pages a character
// code page 932 cannot hold becomes a numeric character reference and bytes that are not UTF-8
// are copied unchanged, as settings texts have always been written; for UTF-8 pages every
// invalid sequence becomes U+FFFD, so that a UTF-8 page is UTF-8 throughout.
//   "件名☃", ShiftJis  ->  0x8C 0x8F 0x96 0xBC "&#9731;"
//   "a\xFF", Utf8      ->  "a\uFFFD"
void AppendPageText(std::string_view utf8, PageEncoding page, std::string& out);

// The same, returning a new string.
[[nodiscard]] std::string EncodeForPage(std::string_view utf8, PageEncoding page);

// The length of the longest start of `text` (in the page's encoding) that is at most `limit`
// bytes long and does not cut a character in two.
//   PagePrefix("a" "\xE4\xBB\xB6", 2, Utf8) == 1
[[nodiscard]] std::size_t PagePrefix(std::string_view text, std::size_t limit, PageEncoding page);

// The name the pages use for their encoding in a charset declaration.
//   ShiftJis -> "Shift_JIS"      Utf8 -> "UTF-8"
[[nodiscard]] std::string_view CharsetName(PageEncoding page);

} // namespace quorvane::engine
