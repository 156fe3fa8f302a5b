#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane::sources {

// The variation selector that asks for a character to be shown as an emoji picture.
inline constexpr char32_t kEmojiSelector = 0xFE0F;
inline constexpr std::string_view kEmojiSelectorUtf8 = "\xEF\xB8\x8F";

// Whether `point` is an emoji that browsers show as a plain text glyph unless U+FE0F follows
// it: Unicode's Emoji characters that lack Emoji_Presentation ("☀", "❤", "©", "1").
[[nodiscard]] bool IsTextDefaultEmoji(char32_t point);

// Where, from `from` on in valid UTF-8 `utf8`, the next U+FE0F belongs for an emoji of the
// mail to be shown as the picture its sender saw; npos when nowhere. It belongs
//   - between a keycap's base and U+20E3 ("1\u20E3" -> 1), where the base is at `from` or after;
//   - after a character outside Latin-1 that is shown as text by default ("☀" -> 3), unless a
//     variation selector or a skin tone follows it already ("☀\uFE0F", "☝🏻" -> npos).
// Digits, "#", "*", "©" and "®" alone are text; so are "™", "♀" and "♂", which writers of
// prose (and Japanese keyboards, for the last two) use as text, unless they follow U+200D in
// an emoji sequence ("🏃\u200D♀" -> 10).
[[nodiscard]] std::size_t FindMissingEmojiSelector(std::string_view utf8, std::size_t from = 0);

} // namespace quorvane::sources
