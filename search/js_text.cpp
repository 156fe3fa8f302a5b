#include "search/js_text.h"

#include "engine/cp932.h"

namespace quorvane::search {

void AppendJsString(std::string_view utf8, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto escape = [&out](char32_t c) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\') {
                out += '\\';
                out += static_cast<char>(byte);
            } else if (byte < 0x20 || byte == 0x7F || byte == '<') {
                escape(byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        char32_t c;
        const std::size_t length = engine::DecodeUtf8Sequence(utf8.substr(i), c);
        if (length == 0) {
            escape(0xFFFD);
            ++i;
        } else if (c == 0x2028 || c == 0x2029) {
            escape(c);
            i += length;
        } else {
            out.append(utf8, i, length);
            i += length;
        }
    }
    out += '"';
}

void AppendNumber(std::uint64_t value, std::string& out) {
    while (value >= 32) {
        out += kNumberAlphabet[32 + (value & 31)];
        value >>= 5;
    }
    out += kNumberAlphabet[value];
}

} // namespace quorvane::search
