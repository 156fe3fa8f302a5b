#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// A set of 64-bit keys, the hashes of what a long run must recognise again (page paths, file
// identities, names in a folder): eight bytes a slot in one array, where a standard set spends
// a node of forty bytes and more on each. Keys should be well mixed; KeyOf makes them so.
class KeySet {
public:
    void Insert(std::uint64_t key);
    [[nodiscard]] bool Contains(std::uint64_t key) const;
    [[nodiscard]] std::size_t Size() const { return count_ + (holdsZero_ ? 1 : 0); }

private:
    void Grow();
    [[nodiscard]] std::size_t SlotOf(std::uint64_t key) const;

    std::vector<std::uint64_t> slots_; // 0: free; a power of two of them, at most 3/4 used
    std::size_t count_ = 0;            // keys in slots_
    bool holdsZero_ = false;           // 0 marks a free slot, so that key is kept apart
};

// A 64-bit key for `text`, with `domain` telling kinds of keys apart in one set.
[[nodiscard]] std::uint64_t KeyOf(std::string_view text, std::uint64_t domain = 0);

// Mixes the bits of `value`, so that values alike but for a few bits spread over a table.
[[nodiscard]] std::uint64_t MixBits(std::uint64_t value);

} // namespace quorvane::engine
