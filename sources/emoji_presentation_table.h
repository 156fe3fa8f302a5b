#pragma once

#include <array>
#include <span>

namespace quorvane::sources {

// The emoji properties of Unicode that tell how a character is shown.
enum class EmojiProperty {
    Emoji,        // may be shown as an emoji
    Presentation, // is shown as an emoji unless asked otherwise
    Modifier,     // a skin tone, which makes the emoji before it a picture by itself
};

// Code points first to last, both included.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The characters of `property`, as ranges in ascending order; read from the Unicode
// Consortium's emoji-data.txt when the library is built.
[[nodiscard]] std::span<const CodePointRange> EmojiPropertyRanges(EmojiProperty property);

} // namespace quorvane::sources
