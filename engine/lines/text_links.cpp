#include "engine/lines/text_links.h"

#include <cstring>

namespace quorvane::engine {
namespace {

bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiLetterOrDigit(unsigned char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

unsigned char LowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}

// Signs that end a sentence more often than a URL.
bool IsSentenceSign(char c) {
    return c == '.' || c == ',' || c == ':' || c == ';' || c == '!' || c == '?';
}

bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The characters a URL may hold without percent-encoding: unreserved, reserved and "%".
bool IsUrlCharacter(unsigned char c) {
    return IsAsciiLetterOrDigit(c) || (c != 0 && std::strchr("-._~:/?#[]@!$&()*+,;=%", c));
}

bool IsAddressCharacter(unsigned char c) {
    return IsAsciiLetterOrDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether a numeric character reference ("&#252;", "&#x1F600;") begins at `at`. Shift_JIS pages
// hold a character that code page 932 lacks as one: to the reader it is that character, so it
// ends a URL as the character would.
bool IsCharacterReference(std::string_view line, std::size_t at) {
    if (line.size() - at < 4 || line[at] != '&' || line[at + 1] != '#')
        return false;
    std::size_t i = at + 2;
    const bool hex = line[i] == 'x' || line[i] == 'X';
    if (hex)
        ++i;
    const std::size_t digits = i;
    while (i < line.size() && (hex ? IsHexDigit(line[i]) : IsAsciiDigit(line[i])))
        ++i;
    return i > digits && i < line.size() && line[i] == ';';
}

// The length of the scheme at `at` ("http://", "https://", "ftp://"), or 0.
std::size_t SchemeLength(std::string_view line, std::size_t at) {
    const unsigned char first = LowerAscii(static_cast<unsigned char>(line[at]));
    if (first != 'h' && first != 'f')
        return 0;
    for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (line.size() - at < scheme.size())
            continue;
        std::size_t i = 0;
        while (i < scheme.size() &&
               LowerAscii(static_cast<unsigned char>(line[at + i])) == scheme[i])
            ++i;
        if (i == scheme.size())
            return scheme.size();
    }
    return 0;
}

// Where the URL that begins at `at` ends, or 0 when none begins there.
std::size_t UrlEnd(std::string_view line, std::size_t at) {
    const std::size_t scheme = SchemeLength(line, at);
    if (scheme == 0)
        return 0;
    const std::size_t rest = at + scheme;
    if (rest == line.size() ||
        !(IsAsciiLetterOrDigit(static_cast<unsigned char>(line[rest])) || line[rest] == '['))
        return 0;
    std::size_t end = rest;
    // Openings less closings: below 0, a closing at the end closes nothing of the URL's.
    long long round = 0;
    long long square = 0;
    while (end < line.size() && IsUrlCharacter(static_cast<unsigned char>(line[end])) &&
           !IsCharacterReference(line, end)) {
        switch (line[end]) {
        case '(': ++round; break;
        case ')': --round; break;
        case '[': ++square; break;
        case ']': --square; break;
        default: break;
        }
        ++end;
    }
    // The character after the scheme is never cut, so `end` stays beyond it.
    for (;;) {
        const char last = line[end - 1];
        if (IsSentenceSign(last)) {
            --end;
        } else if (last == ')' && round < 0) {
            --end;
            ++round;
        } else if (last == ']' && square < 0) {
            --end;
            ++square;
        } else {
            return end;
        }
    }
}

// Where the domain that begins at `at` ends, or 0 when no domain of two labels or more with a
// last label of letters begins there.
std::size_t DomainEnd(std::string_view line, std::size_t at) {
    std::size_t end = 0;
    std::size_t labels = 0;
    std::size_t pos = at;
    for (;;) {
        const std::size_t start = pos;
        bool lettersOnly = true;
        while (pos < line.size()) {
            auto c = static_cast<unsigned char>(line[pos]);
            if (!IsAsciiLetterOrDigit(c) && c != '-')
                break;
            lettersOnly = lettersOnly && IsAsciiLetter(c);
            ++pos;
        }
        if (pos == start || line[start] == '-' || line[pos - 1] == '-')
            return end;
        if (++labels >= 2 && lettersOnly && pos - start >= 2)
            end = pos;
        if (pos + 1 >= line.size() || line[pos] != '.' ||
            !IsAsciiLetterOrDigit(static_cast<unsigned char>(line[pos + 1])))
            return end;
        ++pos;
    }
}

// Finds the links of `line` in order and calls onLink(begin, end, isMail) for each; with
// `urls` false, only mail addresses.
template <typename OnLink>
void FindLinks(std::string_view line, PageEncoding encoding, OnLink&& onLink, bool urls = true) {
    const bool cp932 = encoding == PageEncoding::ShiftJis;
    constexpr std::size_t kNoRun = std::string_view::npos;
    std::size_t addressRun = kNoRun; // where the run of address characters before `i` began
    bool afterLetterOrDigit = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x80) {
            i += cp932 && IsCp932LeadByte(c) && i + 1 < line.size() ? 2 : 1;
            addressRun = kNoRun;
            afterLetterOrDigit = false;
            continue;
        }
        std::size_t end = afterLetterOrDigit || !urls ? 0 : UrlEnd(line, i);
        if (end != 0) {
            onLink(i, end, false);
        } else if (c == '@' && addressRun != kNoRun) {
            std::size_t begin = addressRun;
            while (begin < i && line[begin] == '.')
                ++begin;
            if (begin < i && line[i - 1] != '.' && (end = DomainEnd(line, i + 1)) != 0)
                onLink(begin, end, true);
        }
        if (end != 0) {
            i = end;
            addressRun = kNoRun;
            afterLetterOrDigit = true;
            continue;
        }
        if (!IsAddressCharacter(c))
            addressRun = kNoRun;
        else if (addressRun == kNoRun)
            addressRun = i;
        afterLetterOrDigit = IsAsciiLetterOrDigit(c);
        ++i;
    }
}

// Writes the line through `sink` (text already escaped or markup) and `escaped` (text to be
// escaped).
template <typename Sink, typename EscapedSink>
void WriteLinked(std::string_view line, PageEncoding encoding, Sink&& sink,
                 EscapedSink&& escaped) {
    std::size_t written = 0;
    FindLinks(line, encoding, [&](std::size_t begin, std::size_t end, bool isMail) {
        escaped(line.substr(written, begin - written));
        std::string_view text = line.substr(begin, end - begin);
        // The address is passed on in the stretches between its ampersands, never copied: a
        // URL may be as long as its line.
        sink(isMail ? "<A HREF=\"mailto:" : "<A HREF=\"");
        std::size_t from = 0;
        for (std::size_t amp; (amp = text.find('&', from)) != std::string_view::npos;
             from = amp + 1) {
            sink(text.substr(from, amp - from));
            sink("&amp;");
        }
        sink(text.substr(from));
        sink("\">");
        sink(text); // neither "<" nor ">" stands in a link
        sink("</A>");
        written = end;
    });
    escaped(line.substr(written));
}

// Lines without "://" and without "@" hold no link: most lines are passed on at once.
bool MayHoldLink(std::string_view line) {
    return line.find("://") != std::string_view::npos ||
           std::memchr(line.data(), '@', line.size()) != nullptr;
}

// "…", which stands for the domain cut from an address.
std::string_view Ellipsis(PageEncoding encoding) {
    return encoding == PageEncoding::Utf8 ? "\xE2\x80\xA6" : "\x81\x63";
}

// Writes `text` through `sink` (text to be escaped) with every mail address cut after its "@".
template <typename Sink>
void HideAddressesIn(std::string_view text, PageEncoding encoding, Sink&& sink) {
    std::size_t written = 0;
    FindLinks(
        text, encoding,
        [&](std::size_t begin, std::size_t end, bool) {
            const std::size_t at = text.find('@', begin);
            sink(text.substr(written, at + 1 - written));
            sink(Ellipsis(encoding));
            written = end;
        },
        false);
    sink(text.substr(written));
}

} // namespace

void AppendHidingAddresses(std::string_view text, PageEncoding encoding, std::string& out) {
    if (std::memchr(text.data(), '@', text.size()) == nullptr) {
        out += text;
        return;
    }
    HideAddressesIn(text, encoding, [&out](std::string_view piece) { out += piece; });
}

void WriteHidingAddresses(PageWriter& page, std::string_view line, PageEncoding encoding,
                          bool links) {
    auto escaped = [&page](std::string_view text) { page.WriteEscaped(text); };
    if (std::memchr(line.data(), '@', line.size()) == nullptr) {
        if (links)
            WriteWithLinks(page, line, encoding);
        else
            page.WriteEscaped(line);
        return;
    }
    if (!links) {
        HideAddressesIn(line, encoding, escaped);
        return;
    }
    // URLs are linked unless they hold an address (a user name, a query), which is cut as
    // anywhere else.
    std::size_t written = 0;
    FindLinks(line, encoding, [&](std::size_t begin, std::size_t end, bool isMail) {
        std::string_view text = line.substr(begin, end - begin);
        if (!isMail && text.find('@') == std::string_view::npos)
            return;
        WriteWithLinks(page, line.substr(written, begin - written), encoding);
        HideAddressesIn(text, encoding, escaped);
        written = end;
    });
    WriteWithLinks(page, line.substr(written), encoding);
}

void WriteWithLinks(PageWriter& page, std::string_view line, PageEncoding encoding) {
    if (!MayHoldLink(line)) {
        page.WriteEscaped(line);
        return;
    }
    WriteLinked(
        line, encoding, [&page](std::string_view bytes) { page.Write(bytes); },
        [&page](std::string_view text) { page.WriteEscaped(text); });
}

void AppendWithLinks(std::string_view line, PageEncoding encoding, std::string& out) {
    WriteLinked(
        line, encoding, [&out](std::string_view bytes) { out += bytes; },
        [&out](std::string_view text) { AppendEscaped(text, out); });
}

} // namespace quorvane::engine
