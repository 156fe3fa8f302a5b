#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quorvane::sources {

// The mobile carriers whose mail holds emoji in codes of their own.
enum class Carrier { None, Docomo, Au, SoftBank };

// One emoji of a carrier: its Shift_JIS code and the Unicode code points it stands for (the
// second 0 when there is one).
struct CarrierEmoji {
    std::uint16_t code;
    std::array<char32_t, 2> points;
};

// The emoji of `carrier` with a Unicode equivalent, by code, in ascending order; read from the
// Unicode Consortium's EmojiSources.txt when the library is built.
[[nodiscard]] std::span<const CarrierEmoji> CarrierEmojiTable(Carrier carrier);

} // namespace quorvane::sources
