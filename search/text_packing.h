#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::search {

// The pages' texts take most of an index, and mail repeats itself (quotes, signatures, the same
// phrases), so a texts file holds its pages packed: one stream of UTF-16 code units (as the
// search page's script holds strings), the pages separated by U+0001, in which a repeat of
// earlier units is written as U+E000 and two numbers (see AppendNumber): how far back it starts
// and how long it is. A U+E000 of the text itself is U+E000 and the number 0. Everything else
// stands as itself. A repeat never starts or ends inside a surrogate pair, so the packed stream
// is valid UTF-8 wherever the texts are.

// Packs `pages` (valid UTF-8 without U+0001) into a UTF-8 stream.
[[nodiscard]] std::string PackTexts(const std::vector<std::string>& pages);

// The same for pages given as one stream of UTF-16 code units, separated by U+0001.
[[nodiscard]] std::string PackUnits(std::u16string_view units);

// Unpacks what PackTexts made. Returns false when `packed` is damaged.
[[nodiscard]] bool UnpackTexts(std::string_view packed, std::vector<std::string>& pages);

} // namespace quorvane::search
