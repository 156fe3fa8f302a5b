/*
 * Turns UTF-8 text into a form a terminal shows without acting on it, writing each control
 * character out as a hexadecimal escape; bytes are checked one at a time, and a C1 control is
 * recognised by its two-byte UTF-8 form.
 */
#include "cli/terminal_text.h"

namespace quorvane::cli {
namespace {

void AppendHex(unsigned value, int digits, std::string& out) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // Writes `digits` hexadecimal digits, most significant first: 0x1B with 2 digits gives "1B",
    // and 0x85 with 4 gives "0085".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

std::string EscapeControlCharacters(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            out += "\\x";
            AppendHex(byte, 2, out);
        } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            out += "\\u";
            AppendHex(static_cast<unsigned char>(utf8[++i]), 4, out);
        } else {
            out += utf8[i];
        }
    }
    return out;
}

} // namespace quorvane::cli
