#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::engine {

// The length of the valid UTF-8 prefix of `text`.
[[nodiscard]] std::size_t ValidUtf8Prefix(std::string_view text);

// How many bytes at the end of `text` begin a UTF-8 sequence that bytes after them could still
// make whole: for a text read in parts, the bytes to keep for the next part.
//   "a\xE4\xBB" -> 2        "a\xE4\xBB\xB6" -> 0        "a\xC0" -> 0
[[nodiscard]] std::size_t UnfinishedUtf8Tail(std::string_view text);

// Appends `text` to `out` with every invalid sequence replaced by U+FFFD, one for each maximal
// subpart (the longest start of a valid sequence, or a single byte), as the Unicode Standard
// recommends. Returns the number of replacements.
//   "a\xE4\xBBz"  ->  "a\uFFFDz"        "\xC0\xAF"  ->  "\uFFFD\uFFFD"
std::size_t AppendValidUtf8(std::string_view text, std::string& out);

} // namespace quorvane::engine
