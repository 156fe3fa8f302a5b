#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvane::ui {

// A colour field holds six hexadecimal digits, red, green, blue, as the page writes them
// behind "#"; the user may type anything, and an empty field means "not specified".

// The colour a swatch shows for the text of its field, as 0xRRGGBB: the number that the
// text's leading hexadecimal digits give (0 when it begins with none), of which only the last
// six digits count. Nothing for an empty text.
//   "FF0000" -> 0xFF0000     "zz" -> 0     "" -> nothing     "12FF0000" -> 0xFF0000
[[nodiscard]] std::optional<std::uint32_t> SwatchColour(std::string_view colourText);

// The field text for a colour dialog's answer, which has red in bits 0-7, green in 8-15 and
// blue in 16-23: six upper-case digits, red first.
//   0x0080FF -> "FF8000"     0xFF -> "FF0000"     0xFF0000 -> "0000FF"
[[nodiscard]] QString ColourTextFromDialog(std::uint32_t dialogColour);

} // namespace quorvane::ui
