/*
 * KeySet keeps 64-bit keys in one open-addressed array with linear probing, where 0 marks a free
 * slot and key 0 lives in a flag. Insert doubles the array before it passes three quarters full,
 * and Grow re-inserts every key.
 */
#include "engine/texts/key_set.h"

#include <bit>
#include <functional>

namespace quorvane::engine {

std::uint64_t MixBits(std::uint64_t value) {
    value ^= value >> 31;
    value *= 0x7fb5d329728ea185ULL;
    value ^= value >> 27;
    value *= 0x81dadef4bc2dd44dULL;
    value ^= value >> 33;
    return value;
}

std::uint64_t KeyOf(std::string_view text, std::uint64_t domain) {
    // The domain is raised by one because MixBits(0) is 0, so domain 0 still alters the hash.
    return MixBits(std::hash<std::string_view>()(text) ^ MixBits(domain + 1));
}

std::size_t KeySet::SlotOf(std::uint64_t key) const {
    // The top bits of a multiplied key: every bit of the key has a say in them.
    const int shift = 64 - std::countr_zero(slots_.size());
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
}

void KeySet::Insert(std::uint64_t key) {
    if (key == 0) {
        holdsZero_ = true;
        return;
    }
    // With 12 keys in 16 slots, the next insert gives 52 > 48 and the array grows to 32. An empty
    // set grows to 16 here first.
    if ((count_ + 1) * 4 > slots_.size() * 3)
        Grow();
    const std::size_t mask = slots_.size() - 1;
    // The load bound leaves a free slot, so probing always stops.
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
        if (slots_[slot] == key)
            return;
        if (slots_[slot] == 0) {
            slots_[slot] = key;
            ++count_;
            return;
        }
    }
}

bool KeySet::Contains(std::uint64_t key) const {
    if (key == 0)
        return holdsZero_;
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
        if (slots_[slot] == key)
            return true;
        if (slots_[slot] == 0)
            return false;
    }
}

void KeySet::Grow() {
    std::vector<std::uint64_t> old(slots_.empty() ? 16 : slots_.size() * 2, 0);
    // The swap leaves slots_ as the new zeroed array. Re-inserting fits without growing again.
    old.swap(slots_);
    count_ = 0;
    for (std::uint64_t key : old)
        if (key != 0)
            Insert(key);
}

} // namespace quorvane::engine
