#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvane::sources {

// True when one of the eight bytes of `word` equals `byte`.
inline bool WordHasByte(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t x = word ^ (kOnes * byte);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// True when no byte of `text` is above 7F.
inline bool IsSevenBit(std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0)
            return false;
    }
    for (; left > 0; ++p, --left)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// True when `text` is ASCII without ESC or SO: text that reads alike in every encoding of
// texts but UTF-16, so that no encoding needs to be known to pass it on.
inline bool IsPlainAscii(std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 8; p += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0 || WordHasByte(word, 0x1B) ||
            WordHasByte(word, 0x0E))
            return false;
    }
    for (; left > 0; ++p, --left) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 0x80 || b == 0x1B || b == 0x0E)
            return false;
    }
    return true;
}

} // namespace quorvane::sources
