/*
 * Checks, repairs and measures UTF-8 by the well-formed ranges. ValidUtf8Prefix finds where the
 * first bad or cut-off sequence starts, MaximalSubpart measures how many bytes from there one
 * replacement character stands for, and AppendValidUtf8 alternates the two until the text is used
 * up. UnfinishedUtf8Tail uses MaximalSubpart to tell a sequence cut by the text's end from one
 * that can never become valid.
 */
#include "engine/texts/utf8_text.h"

#include "engine/texts/cp932.h"

#include <cstdint>
#include <cstring>

namespace quorvane::engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How many bytes of the sequence at the start of `text` form a valid start (1 when even the
// first byte cannot begin one).
std::size_t MaximalSubpart(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // text must hold at least one byte; each caller passes one or more.
    const unsigned char lead = byte(0);
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        // The second byte's range narrows for four leads: E0 needs A0..BF, ED 80..9F, F0 90..BF,
        // F4 80..8F; every later byte takes 80..BF.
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
    // Counts the lead and each following byte in range, up to the lead's full length: "\xE4\xBBz"
    // gives 2, "\xE0\x80" gives 1.
    while (length <= need && length < text.size() && byte(length) >= low && byte(length) <= high) {
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

} // namespace

std::size_t UnfinishedUtf8Tail(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto lead = static_cast<unsigned char>(text[size - back]);
        if ((lead & 0xC0) == 0x80)
            continue;
        const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                                                  : 1;
        // The first byte within the last three that is not a continuation decides: its sequence is
        // unfinished when it needs more bytes than remain and those bytes are a valid start.
        // "\xE0\x80" at the end gives 0, since 80 can never follow E0.
        return length > back && MaximalSubpart(text.substr(size - back)) == back ? back : 0;
    }
    return 0;
}

std::size_t ValidUtf8Prefix(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        if (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            // A word with no top bit set is eight ASCII bytes, skipped in one step; memcpy avoids
            // an unaligned read.
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The ranges of the Unicode Standard's table of well-formed sequences.
        auto within = [&](std::size_t k, unsigned char low, unsigned char high) {
            return i + k < size && bytes[i + k] >= low && bytes[i + k] <= high;
        };
        if (lead >= 0xE1 && lead <= 0xEC) {
            if (!within(1, 0x80, 0xBF) || !within(2, 0x80, 0xBF))
                break;
            i += 3;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (!within(1, 0x80, 0xBF))
                break;
            i += 2;
        } else if (lead == 0xE0 || lead == 0xED || lead == 0xEE || lead == 0xEF) {
            if (!within(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) ||
                !within(2, 0x80, 0xBF))
                break;
            i += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            if (!within(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) ||
                !within(2, 0x80, 0xBF) || !within(3, 0x80, 0xBF))
                break;
            i += 4;
        } else {
            break;
        }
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
        // Each round removes at least one byte, so the loop ends; "\xC0\xAF" gives two
        // replacements, since neither byte can begin a sequence.
        text.remove_prefix(MaximalSubpart(text));
    }
}

} // namespace quorvane::engine
