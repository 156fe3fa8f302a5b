#include "ui/color_text.h"

namespace quorvane::ui {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<std::uint32_t> SwatchColour(std::string_view colourText) {
    if (colourText.empty())
        return std::nullopt;
    std::uint32_t number = 0;
    for (char c : colourText) {
        int digit = HexDigitValue(c);
        if (digit < 0)
            break;
        number = ((number << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFFFFu;
    }
    return number;
}

QString ColourTextFromDialog(std::uint32_t dialogColour) {
    // Written in hexadecimal the dialog's number reads blue, green, red; the field wants red,
    // green, blue.
    QString bgr = QString::number(dialogColour, 16).toUpper().rightJustified(6, QLatin1Char('0'));
    bgr = bgr.right(6);
    return bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.mid(0, 2);
}

} // namespace quorvane::ui
