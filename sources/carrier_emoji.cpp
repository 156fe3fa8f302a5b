#include "sources/carrier_emoji.h"

#include "engine/texts/cp932.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace quorvane::sources {
namespace {

struct CarrierDomain {
    std::string_view domain;
    Carrier carrier;
};

constexpr std::array<CarrierDomain, 6> kDomains{{
    {"docomo.ne.jp", Carrier::Docomo},
    {"ezweb.ne.jp", Carrier::Au},
    {"au.com", Carrier::Au},
    {"softbank.ne.jp", Carrier::SoftBank},
    {"i.softbank.jp", Carrier::SoftBank},
    {"disney.ne.jp", Carrier::SoftBank},
}};

// The private-use area the decoders leave unplaceable codes in.
constexpr char32_t kPrivateFirst = 0xE000;
constexpr char32_t kPrivateLast = 0xF8FF;

// Code page 932 gives its user-defined area, Shift_JIS F040 to F9FC, the code points U+E000 to
// U+E757, 188 to a lead byte; docomo's and au's UTF-8 forms of their emoji are the same.
std::optional<std::uint16_t> Cp932UserCode(char32_t point) {
    const char32_t index = point - kPrivateFirst;
    if (index >= 10 * 188)
        return std::nullopt;
    const unsigned lead = 0xF0 + index / 188;
    const unsigned cell = index % 188;
    return static_cast<std::uint16_t>(lead << 8 | (cell + (cell < 63 ? 0x40 : 0x41)));
}

// SoftBank's UTF-8 forms: six pages of U+E001 ..., each half a Shift_JIS lead byte's codes.
std::optional<std::uint16_t> SoftBankCode(char32_t point) {
    constexpr std::array<std::uint16_t, 6> kPages{0xF940, 0xF740, 0xF7A0, 0xF9A0, 0xFB40, 0xFBA0};
    const char32_t page = (point >> 8) - 0xE0;
    const unsigned cell = point & 0xFF;
    if (point < 0xE000 || page >= kPages.size() || cell == 0 || cell > 0x5E)
        return std::nullopt;
    const std::uint16_t start = kPages[page];
    unsigned trail = (start & 0xFF) + cell;
    if ((start & 0xFF) == 0x40 && trail >= 0x7F)
        ++trail; // Shift_JIS trail bytes pass over 0x7F
    return static_cast<std::uint16_t>((start & 0xFF00) | trail);
}

// The JIS code that EUC-JP-MS decodes to `point`: rows 85 to 94 become U+E000 on.
std::optional<std::pair<unsigned, unsigned>> JisUserCode(char32_t point) {
    const char32_t index = point - kPrivateFirst;
    if (index >= 10 * 94)
        return std::nullopt;
    return std::pair<unsigned, unsigned>{0x21 + 84 + index / 94, 0x21 + index % 94};
}

// The Shift_JIS code of a JIS code, by the usual arithmetic, extended past row 94 as code
// page 932 extends it.
std::uint16_t ShiftJisOfJis(unsigned row, unsigned cell) {
    unsigned lead = ((row + 1) >> 1) + 0x70;
    if (lead >= 0xA0)
        lead += 0x40;
    unsigned trail = row & 1 ? cell + 0x1F + (cell >= 0x60 ? 1 : 0) : cell + 0x7E;
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// au's emoji in ISO-2022-JP: JIS rows 0x75 to 0x7B stand for its Shift_JIS codes F340 to F7FC,
// two rows to a lead byte as in Shift_JIS, F5 left out.
std::optional<std::uint16_t> AuCodeOfJis(unsigned row, unsigned cell) {
    // Rows 0x75 on, in order: F3 low half, F3 high half, F4 low, F6 low, F6 high, F7 low, F7 high.
    constexpr std::array<std::pair<unsigned, bool>, 7> kRows{{{0xF3, false},
                                                              {0xF3, true},
                                                              {0xF4, false},
                                                              {0xF6, false},
                                                              {0xF6, true},
                                                              {0xF7, false},
                                                              {0xF7, true}}};
    if (row < 0x75 || row > 0x7B)
        return std::nullopt;
    const auto [lead, highHalf] = kRows[row - 0x75];
    const unsigned trail = highHalf ? cell + 0x7E : cell + 0x1F + (cell >= 0x60 ? 1 : 0);
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

const CarrierEmoji* FindEmoji(Carrier carrier, std::uint16_t code) {
    const std::span<const CarrierEmoji> table = CarrierEmojiTable(carrier);
    const auto found = std::lower_bound(
        table.begin(), table.end(), code,
        [](const CarrierEmoji& emoji, std::uint16_t wanted) { return emoji.code < wanted; });
    return found != table.end() && found->code == code ? &*found : nullptr;
}

// Reads the UTF-8 character at `text[at]`, which the decoders made valid.
char32_t ReadCodePoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    length = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (at + length > text.size()) {
        length = 1;
        return b0;
    }
    char32_t point = length == 1   ? b0
                     : length == 2 ? b0 & 0x1F
                     : length == 3 ? b0 & 0x0F
                                   : b0 & 0x07;
    for (std::size_t i = 1; i < length; ++i)
        point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return point;
}

// What stands for the private-use `point`, or nothing when it stays.
bool Replacement(Encoding encoding, Carrier carrier, char32_t point, std::string& out) {
    std::optional<std::uint16_t> code;
    if (encoding == Encoding::Iso2022Jp) {
        const auto jis = JisUserCode(point);
        if (!jis)
            return false;
        const auto [row, cell] = *jis;
        if (carrier == Carrier::Au)
            code = AuCodeOfJis(row, cell);
        if (!code) {
            if (row < 0x79 || row > 0x7C)
                return false;
            const std::uint16_t sjis = ShiftJisOfJis(row, cell);
            const char bytes[] = {static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
            engine::AppendUtf8FromCp932(std::string_view(bytes, 2), out);
            return true;
        }
    } else if (carrier == Carrier::None) {
        return false;
    } else if (encoding == Encoding::Cp932) {
        code = Cp932UserCode(point);
    } else if (encoding == Encoding::Utf8) {
        code = carrier == Carrier::SoftBank ? SoftBankCode(point) : Cp932UserCode(point);
    }
    if (!code)
        return false;
    const CarrierEmoji* emoji = FindEmoji(carrier, *code);
    if (!emoji)
        return false;
    for (char32_t emojiPoint : emoji->points)
        if (emojiPoint != 0)
            engine::AppendUtf8(emojiPoint, out);
    return true;
}

} // namespace

Carrier CarrierOfAddress(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return Carrier::None;
    std::string domain(address.substr(at + 1));
    while (!domain.empty() && (domain.back() == '>' || domain.back() == ' '))
        domain.pop_back();
    for (char& c : domain)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const CarrierDomain& known : kDomains) {
        if (domain == known.domain)
            return known.carrier;
        if (domain.size() > known.domain.size() &&
            domain.compare(domain.size() - known.domain.size(), known.domain.size(),
                           known.domain) == 0 &&
            domain[domain.size() - known.domain.size() - 1] == '.')
            return known.carrier;
    }
    return Carrier::None;
}

void ReplaceCarrierCodes(Encoding encoding, Carrier carrier, std::string& utf8, std::size_t from) {
    if (encoding != Encoding::Iso2022Jp &&
        (carrier == Carrier::None || (encoding != Encoding::Cp932 && encoding != Encoding::Utf8)))
        return;
    // Private-use code points are three bytes in UTF-8 starting EE, or EF up to U+F8FF. Japanese
    // text is full of other EF characters (half-width katakana), so the bytes are looked for.
    std::string out;
    bool replaced = false;
    std::size_t copied = 0;
    std::string replacement;
    std::size_t at = from;
    while (at < utf8.size()) {
        const char* start = utf8.data() + at;
        const std::size_t left = utf8.size() - at;
        const void* ee = std::memchr(start, '\xEE', left);
        const void* ef =
            std::memchr(start, '\xEF', ee ? static_cast<const char*>(ee) - start : left);
        const char* hit = static_cast<const char*>(ef ? ef : ee);
        if (!hit)
            break;
        at = static_cast<std::size_t>(hit - utf8.data());
        std::size_t length = 0;
        const char32_t point = ReadCodePoint(utf8, at, length);
        replacement.clear();
        if (point >= kPrivateFirst && point <= kPrivateLast &&
            Replacement(encoding, carrier, point, replacement)) {
            if (!replaced)
                out.reserve(utf8.size());
            replaced = true;
            out.append(utf8, copied, at - copied);
            out += replacement;
            copied = at + length;
        }
        at += length;
    }
    if (!replaced)
        return;
    out.append(utf8, copied, std::string::npos);
    utf8.swap(out);
}

} // namespace quorvane::sources
