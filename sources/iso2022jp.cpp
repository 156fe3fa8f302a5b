#include "sources/iso2022jp.h"

namespace quorvane::sources {
namespace {

enum class Set { Ascii, Katakana, Jis0208, Jis0212, Unknown };

constexpr char kEscape = '\x1B';
constexpr char kShiftOut = '\x0E';
constexpr char kShiftIn = '\x0F';

bool IsGraphic(unsigned char b) {
    return b >= 0x21 && b <= 0x7E;
}

// Reads the escape sequence at `text[i]` (an ESC). Returns its length and sets `set`, or
// returns 0 when it designates nothing this decoder knows of.
std::size_t ReadDesignation(std::string_view text, std::size_t i, Set& set) {
    auto at = [&](std::size_t k) { return i + k < text.size() ? text[i + k] : '\0'; };
    if (at(1) == '(') {
        if (at(2) == 'B' || at(2) == 'J' || at(2) == 'H') {
            set = Set::Ascii;
            return 3;
        }
        if (at(2) == 'I') {
            set = Set::Katakana;
            return 3;
        }
        return 0;
    }
    if (at(1) == '$') {
        if (at(2) == '@' || at(2) == 'B') {
            set = Set::Jis0208;
            return 3;
        }
        if (at(2) == '(') {
            // JIS X 0212; the long form of JIS X 0208 and its JIS X 0213 supersets; or the
            // Korean set of ISO-2022-JP-2.
            set = at(3) == 'D'                                   ? Set::Jis0212
                  : at(3) == 'B' || at(3) == 'O' || at(3) == 'Q' ? Set::Jis0208
                                                                 : Set::Unknown;
            return 4;
        }
        if (at(2) == 'A') {
            set = Set::Unknown; // the Chinese set of ISO-2022-JP-2
            return 3;
        }
        return 0;
    }
    if (at(1) == '&' && at(2) == '@')
        return 3; // announces JIS X 0208-1990; the designation follows
    return 0;
}

} // namespace

void AppendIso2022JpAsEucJp(std::string_view text, std::string& out) {
    Iso2022JpState state;
    (void)AppendIso2022JpPartAsEucJp(text, state, false, out);
}

std::size_t AppendIso2022JpPartAsEucJp(std::string_view text, Iso2022JpState& state, bool more,
                                       std::string& out) {
    // No character takes more than twice its bytes (a katakana byte becomes two), so the output
    // is written in place into room made once.
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size());
    char* to = out.data() + start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    Set set = static_cast<Set>(state.set);
    Set beforeShift = static_cast<Set>(state.beforeShift);
    std::size_t left = 0; // bytes at the end that the part's end cut off
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (set == Set::Ascii && b >= 0x10 && b < 0x80 && b != 0x1B) {
            *to++ = static_cast<char>(b); // the common case: nothing to look at
            continue;
        }
        const char c = static_cast<char>(b);
        if (c == kEscape) {
            if (more && size - i < 4) {
                left = size - i; // a designation takes up to four bytes
                break;
            }
            std::size_t length = ReadDesignation(text, i, set);
            if (length == 0) {
                *to++ = kInvalidEucJpByte;
            } else {
                i += length - 1;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            set = Set::Ascii;
            *to++ = c;
            continue;
        }
        if (c == kShiftOut) {
            beforeShift = set;
            set = Set::Katakana;
            continue;
        }
        if (c == kShiftIn) {
            set = beforeShift;
            continue;
        }
        if (b >= 0x80) {
            *to++ = kInvalidEucJpByte;
            continue;
        }
        switch (set) {
        case Set::Ascii:
            *to++ = c;
            break;
        case Set::Katakana:
            if (b >= 0x21 && b <= 0x5F) {
                *to++ = '\x8E';
                *to++ = static_cast<char>(b | 0x80);
            } else {
                *to++ = c;
            }
            break;
        case Set::Jis0208:
        case Set::Jis0212:
        case Set::Unknown:
            if (!IsGraphic(b)) {
                *to++ = c; // a blank or a control character between the pairs
            } else if (more && i + 1 == size) {
                left = 1;
            } else if (i + 1 < size && IsGraphic(bytes[i + 1])) {
                if (set == Set::Unknown) {
                    *to++ = kInvalidEucJpByte;
                } else {
                    if (set == Set::Jis0212)
                        *to++ = '\x8F';
                    *to++ = static_cast<char>(b | 0x80);
                    *to++ = static_cast<char>(bytes[i + 1] | 0x80);
                }
                ++i;
            } else {
                *to++ = kInvalidEucJpByte; // half a character
            }
            break;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    state.set = static_cast<int>(set);
    state.beforeShift = static_cast<int>(beforeShift);
    return left;
}

} // namespace quorvane::sources
