#pragma once

#include <string>
#include <string_view>

namespace quorvane::search {

// Texts and queries are compared in one folded form, so that the ways of writing a character
// that a reader takes for the same one meet: Unicode NFKC (full-width Latin and digits,
// half-width katakana and compatibility characters become their usual forms), then case
// folding, then NFKC again, as case folding may leave a sequence that composes. Hiragana and
// katakana stay distinct.
//
// A text is folded a cluster at a time (a character with the combining marks after it), never
// across clusters, so that the search page can map each folded character back to the text it
// shows. Control characters are dropped, a tab counts as a blank, and line breaks are not
// characters at all: a word wrapped in the middle still matches. The search page's script folds
// the same way; a test holds the two to each other.
//   "Ｔｏｋｙｏ ｶﾞｽ"  ->  U"tokyo ガス"

// Appends the folded form of `chars` to `out`.
void AppendFolded(std::u32string_view chars, std::u32string& out);

// The same for UTF-8, in which an invalid byte stands for U+FFFD.
void AppendFolded(std::string_view utf8, std::u32string& out);

// The folded form of `utf8`.
[[nodiscard]] std::u32string Folded(std::string_view utf8);

// Whether `c` is a combining mark that joins the cluster of the character before it.
[[nodiscard]] bool IsClusterMark(char32_t c);

} // namespace quorvane::search
