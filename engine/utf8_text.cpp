/*
 * Checks and repairs UTF-8. ValidUtf8Prefix finds where the first sequence that DecodeUtf8Sequence
 * rejects begins, and AppendValidUtf8 copies each valid stretch and puts one U+FFFD at each bad
 * place for the maximal subpart that MaximalSubpart measures, until the text is used up.
 */
#include "engine/utf8_text.h"

#include "engine/cp932.h"

#include <cstdint>
#include <cstring>

namespace quorvane::engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How many bytes of the sequence at the start of `text` form a valid start (1 when even the
// first byte cannot begin one).
std::size_t MaximalSubpart(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // text must hold at least one byte; AppendValidUtf8 calls only while bytes are left.
    const unsigned char lead = byte(0);
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    std::size_t length = 1;
    while (length <= need && length < text.size() && byte(length) >= low && byte(length) <= high) {
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

} // namespace

std::size_t ValidUtf8Prefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            // Eight bytes with no top bit set are all ASCII and skip decoding.
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        char32_t codePoint;
        std::size_t length = DecodeUtf8Sequence(text.substr(i), codePoint);
        // A length of 0 from DecodeUtf8Sequence ends the valid prefix; the decoded code point is
        // not used.
        if (length == 0)
            break;
        i += length;
    }
    return i;
}

std::size_t AppendValidUtf8(std::string_view text, std::string& out) {
    std::size_t replaced = 0;
    for (;;) {
        std::size_t valid = ValidUtf8Prefix(text);
        out.append(text.data(), valid);
        text.remove_prefix(valid);
        if (text.empty())
            return replaced;
        out += kReplacement;
        ++replaced;
        // Each round removes at least one byte, so the loop ends.
        text.remove_prefix(MaximalSubpart(text));
    }
}

} // namespace quorvane::engine
