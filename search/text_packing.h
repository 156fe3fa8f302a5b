#pragma once

#include <cstdint>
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

// Packs one stream of units handed over in pieces, as PackUnits packs it whole, appending to
// `out` what is decided as it goes: a repeat reaches back at most kWindow units, so what it holds
// stays within a few windows however long the stream. A stream of at most two windows packs
// exactly as PackUnits packs it.
class UnitPacker {
public:
    static constexpr std::size_t kWindow = std::size_t(1) << 18;

    UnitPacker();
    // Adds `units` to the stream.
    void Add(std::u16string_view units, std::string& out);
    // Ends the stream; the packer is then ready for another.
    void Finish(std::string& out);

private:
    void Pack(bool last, std::string& out);

    static constexpr std::size_t kRing = std::size_t(1) << 20; // above three windows
    std::u16string units_;      // the stream's units from base_ on
    std::int64_t base_ = 0;
    std::int64_t next_ = 0;     // the first unit not yet decided
    std::int64_t literal_ = 0;  // the first unit not yet written
    std::vector<std::int64_t> head_;     // the last place of each hash, or -1
    std::vector<std::int64_t> previous_; // the place before with the same hash, by place
};

// Unpacks what PackTexts made. Returns false when `packed` is damaged.
[[nodiscard]] bool UnpackTexts(std::string_view packed, std::vector<std::string>& pages);

} // namespace quorvane::search
