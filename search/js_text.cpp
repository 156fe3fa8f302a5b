#include "search/js_text.h"

#include "engine/texts/cp932.h"

namespace quorvane::search {

void AppendJsString(std::string_view utf8, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    auto escape = [&out](char32_t c) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
    };
    out += '"';
    // Bytes that stand as they are are passed on in runs.
    std::size_t run = 0;
    auto flush = [&](std::size_t to) { out.append(utf8, run, to - run); };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            if (byte == '"' || byte == '\\') {
                flush(i);
                out += '\\';
                out += static_cast<char>(byte);
                run = i + 1;
            } else if (byte == '\n') {
                // The texts' many line breaks in two bytes, not six.
                flush(i);
                out += "\\n";
                run = i + 1;
            } else if (byte < 0x20 || byte == 0x7F || byte == '<') {
                flush(i);
                escape(byte);
                run = i + 1;
            }
            ++i;
            continue;
        }
        // Kana and kanji: three bytes of a valid sequence that is neither separator, without
        // decoding it.
        if (byte >= 0xE3 && byte <= 0xEC && i + 2 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80 &&
            (static_cast<unsigned char>(utf8[i + 2]) & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        char32_t c;
        const std::size_t length = engine::DecodeUtf8Sequence(utf8.substr(i), c);
        if (length == 0) {
            flush(i);
            escape(0xFFFD);
            run = ++i;
        } else if (c == 0x2028 || c == 0x2029) {
            flush(i);
            escape(c);
            run = i += length;
        } else {
            i += length;
        }
    }
    flush(utf8.size());
    out += '"';
}

} // namespace quorvane::search
