/*
 * Turns raw header values into display text. UnfoldHeaderValue joins folded lines with blanks and
 * trims the ends. DecodeHeaderValue first converts any raw text that is not plain ASCII, then
 * finds encoded words, decodes their B or Q text and converts it from the word's charset through
 * the given MailDecoding. Adjacent words of one charset, separated only by blanks, are joined
 * before conversion, so a multibyte character split across two words comes out whole.
 */
#include "sources/header_text.h"

#include "sources/ascii_scan.h"
#include "sources/text_lines.h"

#include <glib.h>

namespace quorvane::sources {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool IsHex(char c) {
    return g_ascii_isxdigit(c);
}

// One encoded word: "=?" charset ["*" language] "?" B|Q "?" text "?=".
struct EncodedWord {
    std::string_view charset;
    std::string bytes; // the decoded text, still in its charset
    // Offset in the searched text just past the closing "?=".
    std::size_t end = 0;
};

void DecodeBase64(std::string_view text, std::string& out) {
    // Three bytes for every four characters, plus room for a trailing partial group.
    std::string buffer(text.size() / 4 * 3 + 3, '\0');
    gint state = 0;
    guint save = 0;
    gsize length = g_base64_decode_step(text.data(), text.size(),
                                        reinterpret_cast<guchar*>(buffer.data()), &state, &save);
    out.append(buffer.data(), length);
}

void DecodeQ(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
            out += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                                     g_ascii_xdigit_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
}

// Reads the encoded word that starts at `text[start]` ("=?"). Returns false when there is none.
// Words are looked for within a bound (RFC 2047 allows 75 characters; mailers write longer
// ones), so that a header full of "=?" is not searched to its end for each.
bool ReadEncodedWord(std::string_view whole, std::size_t start, EncodedWord& word) {
    constexpr std::size_t kLongestWord = 4096;
    // The search is cut at 4096 bytes past the start, so a word whose "?=" lies beyond that is not
    // taken as a word.
    const std::string_view text = whole.substr(0, start + kLongestWord);
    std::size_t charsetEnd = text.find('?', start + 2);
    // Needs a non-empty charset followed by a one-letter method between two "?", as in
    // "=?UTF-8?Q?".
    if (charsetEnd == std::string_view::npos || charsetEnd == start + 2 ||
        charsetEnd + 2 >= text.size() || text[charsetEnd + 2] != '?')
        return false;
    std::string_view charset = text.substr(start + 2, charsetEnd - start - 2);
    // A blank inside the charset means this "=?" does not start a word.
    if (charset.find_first_of(" \t") != std::string_view::npos)
        return false;
    const char method = static_cast<char>(g_ascii_toupper(text[charsetEnd + 1]));
    if (method != 'B' && method != 'Q')
        return false;
    const std::size_t textStart = charsetEnd + 3;
    const std::size_t textEnd = text.find("?=", textStart);
    if (textEnd == std::string_view::npos)
        return false;
    const std::string_view encoded = text.substr(textStart, textEnd - textStart);
    word.charset = charset.substr(0, charset.find('*')); // RFC 2231 language suffix
    word.bytes.clear();
    if (method == 'B')
        DecodeBase64(encoded, word.bytes);
    else
        DecodeQ(encoded, word.bytes);
    word.end = textEnd + 2;
    return true;
}

bool AllBlank(std::string_view text) {
    for (char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

} // namespace

// Each line break, together with the blanks and breaks after it, becomes at most one blank, added
// only between pieces of text.
std::string UnfoldHeaderValue(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    bool blankDue = false;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t stop = FindLineEnd(raw, i);
        if (stop > i) {
            if (blankDue && !out.empty())
                out += ' ';
            blankDue = false;
            out.append(raw, i, stop - i);
        }
        if (stop == raw.size())
            break;
        i = stop + 1;
        while (i < raw.size() && (IsLineBreak(raw[i]) || IsBlank(raw[i])))
            ++i;
        blankDue = true;
    }
    // Blanks at either end are trimmed, and a value of nothing but blanks gives an empty string.
    const std::size_t first = out.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = out.find_last_not_of(" \t");
    out.resize(last + 1);
    out.erase(0, first);
    return out;
}

std::string DecodeHeaderValue(std::string_view unfolded, const Charset& rawCharset,
                              MailDecoding& decoding) {
    std::string raw;
    std::string_view text = unfolded;
    // Raw text that is not plain ASCII is converted before encoded words are looked for. Seven-bit
    // text is read as ISO-2022-JP and anything else as the message's charset.
    if (!IsPlainAscii(unfolded)) {
        const Charset charset =
            IsSevenBit(unfolded) ? Charset{Encoding::Iso2022Jp, {}} : rawCharset;
        decoding.Decode(charset, unfolded, raw);
        text = raw;
    }

    std::string out;
    std::string pendingCharset; // adjacent words of one charset, not yet decoded
    std::string pendingBytes;
    bool pending = false;
    // Converts the words gathered so far from their one charset, appends the result to out, and
    // empties the run.
    auto flush = [&] {
        if (pending)
            decoding.DecodeLabelled(pendingCharset, pendingBytes, out);
        pending = false;
        pendingBytes.clear();
    };

    std::size_t literalStart = 0;
    bool afterWord = false;
    EncodedWord word;
    for (std::size_t at = text.find("=?"); at != std::string_view::npos; at = text.find("=?", at)) {
        // A "=?" that does not start a word is stepped over, and the search goes on.
        if (!ReadEncodedWord(text, at, word)) {
            at += 2;
            continue;
        }
        const std::string_view between = text.substr(literalStart, at - literalStart);
        // Blanks between two encoded words are dropped. Any other text between them is kept and
        // ends the run of pending words.
        if (!(afterWord && AllBlank(between))) {
            flush();
            out += between;
        }
        // Charset names are compared ignoring ASCII case and must be the same length. Matching
        // names join their bytes, so "=?UTF-8?B?..?= =?utf-8?B?..?=" is converted as one.
        if (pending &&
            g_ascii_strncasecmp(pendingCharset.c_str(), word.charset.data(), word.charset.size()) ==
                0 &&
            pendingCharset.size() == word.charset.size()) {
            pendingBytes += word.bytes;
        } else {
            flush();
            pendingCharset.assign(word.charset);
            pendingBytes = word.bytes;
            pending = true;
        }
        afterWord = true;
        // The next search starts just past this word, which is also where the next literal text
        // begins.
        literalStart = at = word.end;
    }
    flush();
    out += text.substr(literalStart);
    // An encoded word may decode to a NUL, which would end the text wherever it is handed on as
    // a C string, and stands in pages and the index as the replacement character.
    std::string shown;
    shown.reserve(out.size());
    for (char c : out) {
        // Line breaks left in the decoded text become blanks, so the value stays on one line.
        if (c == '\0')
            shown += "\uFFFD";
        else
            shown += IsLineBreak(c) ? ' ' : c;
    }
    return shown;
}

} // namespace quorvane::sources
