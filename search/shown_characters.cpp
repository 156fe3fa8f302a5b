#include "search/shown_characters.h"

#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"

#include <array>
#include <vector>

namespace quorvane::search {
namespace {

// Code page 932 decoded through a table, as the builder decodes every line of every page: the
// converter the rest of the program uses fills the table once, a character at a time, so the
// table gives what it gives. A byte or pair the table does not hold (a byte that is not code
// page 932, a lead byte without its second byte) sends the whole line to the converter.
class Cp932Table {
public:
    static constexpr char16_t kLead = 0xFFFF;    // in singles_: a byte that begins a pair
    static constexpr char16_t kUnknown = 0xFFFE; // not in the table

    static const Cp932Table& Get() {
        static const Cp932Table table;
        return table;
    }

    [[nodiscard]] char16_t Single(unsigned char byte) const { return singles_[byte]; }
    [[nodiscard]] char16_t Pair(unsigned char lead, unsigned char trail) const {
        return pairs_[static_cast<std::size_t>(lead) << 8 | trail];
    }

private:
    Cp932Table() : pairs_(std::size_t(1) << 16, kUnknown) {
        for (int byte = 0; byte < 256; ++byte) {
            const auto b = static_cast<unsigned char>(byte);
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            singles_[b] = lead ? kLead : Decode(std::string(1, static_cast<char>(b)));
            if (!lead)
                continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char pair[2] = {static_cast<char>(b), static_cast<char>(trail)};
                pairs_[static_cast<std::size_t>(b) << 8 | static_cast<unsigned>(trail)] =
                    Decode(std::string_view(pair, 2));
            }
        }
    }

    // What the converter makes of `bytes` when it is one character of the Basic Multilingual
    // Plane and nothing was replaced; kUnknown otherwise.
    static char16_t Decode(std::string_view bytes) {
        bool replaced = false;
        std::string utf8;
        engine::AppendUtf8FromCp932(bytes, utf8,
                                    [&replaced](unsigned char, std::string&) { replaced = true; });
        char32_t c = 0;
        if (replaced || utf8.empty() || engine::DecodeUtf8Sequence(utf8, c) != utf8.size() ||
            c >= 0xFFFE || (c >= 0xD800 && c <= 0xDFFF))
            return kUnknown;
        return static_cast<char16_t>(c);
    }

    std::array<char16_t, 256> singles_{};
    std::vector<char16_t> pairs_;
};

// Appends the characters of valid UTF-8; false, with `out` as it was, at an invalid sequence.
// No text has more characters than bytes, so they are written in place. `special` tells
// whether a byte may begin a reference or is a control character.
bool AppendFromValidUtf8(std::string_view utf8, std::u32string& out, bool& special) {
    const std::size_t before = out.size();
    std::size_t at = before;
    out.resize(before + utf8.size());
    char32_t* put = out.data();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            special |= lead == '&' || (lead < 0x20 && lead != '\t');
            put[at++] = lead;
            ++i;
            continue;
        }
        // Kana and kanji, decoded here: three bytes, none of them a surrogate or too long.
        if (lead >= 0xE3 && lead <= 0xEC && i + 2 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[i + 1]);
            const auto third = static_cast<unsigned char>(utf8[i + 2]);
            if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
                put[at++] = (char32_t(lead & 0x0F) << 12) | (char32_t(second & 0x3F) << 6) |
                            (third & 0x3F);
                i += 3;
                continue;
            }
        }
        char32_t c;
        const std::size_t length = engine::DecodeUtf8Sequence(utf8.substr(i), c);
        if (length == 0) {
            out.resize(before);
            return false;
        }
        put[at++] = c;
        i += length;
    }
    out.resize(at);
    return true;
}

// The same for any bytes, each invalid sequence read as U+FFFD.
bool AppendFromUtf8(std::string_view utf8, std::u32string& out) {
    bool special = false;
    if (AppendFromValidUtf8(utf8, out, special))
        return special;
    std::string valid;
    engine::AppendValidUtf8(utf8, valid);
    special = false;
    (void)AppendFromValidUtf8(valid, out, special);
    return special;
}

// The same for code page 932, in which references and control characters are ASCII too: no
// second byte of a character is below 0x40.
bool AppendFromCp932(std::string_view cp932, std::u32string& out) {
    const Cp932Table& table = Cp932Table::Get();
    const std::size_t before = out.size();
    std::size_t at = before;
    out.resize(before + cp932.size());
    char32_t* put = out.data();
    bool special = false;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte < 0x80) {
            special |= byte == '&' || (byte < 0x20 && byte != '\t');
            put[at++] = byte;
            continue;
        }
        char16_t c = table.Single(byte);
        if (c == Cp932Table::kLead && i + 1 < cp932.size())
            c = table.Pair(byte, static_cast<unsigned char>(cp932[++i]));
        if (c >= Cp932Table::kUnknown) {
            out.resize(before);
            std::string utf8;
            engine::AppendUtf8FromCp932(cp932, utf8);
            return AppendFromUtf8(utf8, out);
        }
        put[at++] = c;
    }
    out.resize(at);
    return special;
}

bool IsAsciiDigit(char32_t c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The character a reference stands for, when `text` at `at` (an "&") begins one; `length` is
// set to its length. 0 when none begins there.
char32_t Reference(std::u32string_view text, std::size_t at, std::size_t& length) {
    const std::u32string_view rest = text.substr(at + 1);
    static const struct {
        std::u32string_view name;
        char32_t c;
    } kNamed[] = {{U"amp", '&'}, {U"lt", '<'}, {U"gt", '>'}, {U"quot", '"'}};
    for (const auto& named : kNamed) {
        if (rest.substr(0, named.name.size()) == named.name) {
            length = 1 + named.name.size();
            if (rest.size() > named.name.size() && rest[named.name.size()] == ';')
                ++length;
            return named.c;
        }
    }
    if (rest.size() < 3 || rest[0] != '#')
        return 0;
    std::size_t i = 1;
    const bool hex = rest[i] == 'x' || rest[i] == 'X';
    if (hex)
        ++i;
    std::uint32_t value = 0;
    const std::size_t digits = i;
    for (; i < rest.size() && i - digits < 8 && IsAsciiDigit(rest[i], hex); ++i) {
        const char32_t c = rest[i];
        const std::uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digit;
    }
    if (i == digits || i >= rest.size() || rest[i] != ';')
        return 0;
    length = 2 + i;
    // What a browser shows for a reference to no character.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

bool IsShownControl(char32_t c) {
    return c < 0x20 && c != '\t' && c != '\n';
}

} // namespace

void AppendShownCharacters(std::string_view line, engine::PageEncoding encoding,
                           std::u32string& out) {
    const std::size_t start = out.size();
    // Most lines hold neither a reference nor a control character.
    const bool special = encoding == engine::PageEncoding::ShiftJis ? AppendFromCp932(line, out)
                                                                    : AppendFromUtf8(line, out);
    if (!special)
        return;
    // They are handled in place: what is kept is never longer than what it stands for.
    std::size_t to = start;
    for (std::size_t i = start; i < out.size();) {
        char32_t c = out[i];
        std::size_t length = 1;
        if (c == '&') {
            const char32_t referred = Reference(out, i, length);
            if (referred == 0)
                length = 1;
            else
                c = referred;
        }
        i += length;
        if (!IsShownControl(c))
            out[to++] = c;
    }
    out.resize(to);
}

void AppendUtf8Characters(std::u32string_view chars, std::string& out) {
    for (char32_t c : chars) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            engine::AppendUtf8(c, out);
    }
}

} // namespace quorvane::search
