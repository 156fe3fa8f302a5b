/*
 * Turns an HTML document into the lines a reader sees, in one forward pass. Run splits the input
 * at each "<". Markup reads a tag and may skip a hidden element's content, end a line or mark a
 * gap between cells. Text collapses white space, decodes references and grows the line in hand.
 * Break passes finished lines to TextLines, holding empty lines back until a later line with text
 * arrives.
 */
#include "sources/html_text.h"

#include "engine/texts/cp932.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace quorvane::sources {
namespace {

// Elements whose opening and closing tags each end the line in hand through Break(false).
constexpr std::array<std::string_view, 40> kBlockElements{
    "address", "article", "aside",   "blockquote", "caption", "center",   "dd",         "details",
    "dialog",  "dir",     "div",     "dl",         "dt",      "fieldset", "figcaption", "figure",
    "footer",  "form",    "h1",      "h2",         "h3",      "h4",       "h5",         "h6",
    "header",  "hr",      "li",      "main",       "menu",    "nav",      "ol",         "p",
    "pre",     "section", "summary", "table",      "tr",      "ul",       "tbody",      "thead"};

// Elements whose content is not text for the reader.
constexpr std::array<std::string_view, 4> kHiddenElements{"script", "style", "title", "template"};

struct NamedReference {
    std::string_view name;
    char32_t codePoint;
};

// The only named references decoded; any other name leaves its "&" as plain text.
constexpr std::array<NamedReference, 32> kNamedReferences{{
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},
    {"apos", U'\''},       {"nbsp", U' '},        {"copy", U'\u00A9'},   {"reg", U'\u00AE'},
    {"trade", U'\u2122'},  {"hellip", U'\u2026'}, {"mdash", U'\u2014'},  {"ndash", U'\u2013'},
    {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},  {"ldquo", U'\u201C'},  {"rdquo", U'\u201D'},
    {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'},  {"middot", U'\u00B7'}, {"bull", U'\u2022'},
    {"yen", U'\u00A5'},    {"times", U'\u00D7'},  {"divide", U'\u00F7'}, {"deg", U'\u00B0'},
    {"plusmn", U'\u00B1'}, {"sect", U'\u00A7'},   {"para", U'\u00B6'},   {"euro", U'\u20AC'},
    {"larr", U'\u2190'},   {"rarr", U'\u2192'},   {"uarr", U'\u2191'},   {"darr", U'\u2193'},
}};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = g_ascii_tolower(c);
    return lower;
}

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads the character reference at `text[at]` ("&"). Returns its length and sets `codePoint`,
// or returns 0 when there is none (the "&" is then text).
std::size_t ReadReference(std::string_view text, std::size_t at, char32_t& codePoint) {
    // The ";" is only looked for this far from the "&", so a stray "&" never starts a long scan.
    constexpr std::size_t kLongest = 12; // "&#x0010FFFF;", "&hellip;"
    std::size_t semicolon = text.substr(at, kLongest).find(';');
    if (semicolon == std::string_view::npos)
        return 0;
    semicolon += at;
    std::string_view name = text.substr(at + 1, semicolon - at - 1);
    // Numeric references: "&#65;" and "&#x41;" both give U+0041. No digits, or a digit outside the
    // base, means no reference.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return 0;
        std::uint64_t value = 0;
        for (char c : digits) {
            if (hex ? !g_ascii_isxdigit(c) : !g_ascii_isdigit(c))
                return 0;
            value =
                value * (hex ? 16 : 10) +
                static_cast<std::uint64_t>(hex ? g_ascii_xdigit_value(c) : g_ascii_digit_value(c));
            if (value > 0x10FFFF)
                value = 0x110000; // too large: kept out of range without overflowing
        }
        // Zero, surrogates and values past U+10FFFF still take their full length but decode to
        // U+FFFD: "&#0;" gives U+FFFD and returns 4.
        const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        codePoint = valid ? static_cast<char32_t>(value) : U'\uFFFD';
        return semicolon - at + 1;
    }
    // Names match case-sensitively, so "&AMP;" stays text.
    for (const NamedReference& reference : kNamedReferences) {
        if (reference.name == name) {
            codePoint = reference.codePoint;
            return semicolon - at + 1;
        }
    }
    return 0;
}

class HtmlText {
public:
    explicit HtmlText(TextLines& lines) : lines_(lines) {}

    void Run(std::string_view html) {
        std::size_t i = 0;
        while (i < html.size()) {
            if (html[i] == '<') {
                i = Markup(html, i);
                continue;
            }
            std::size_t next = html.find('<', i);
            if (next == std::string_view::npos)
                next = html.size();
            Text(html.substr(i, next - i));
            i = next;
        }
        Break(false);
    }

private:
    // Handles the markup at `html[at]` ("<"); returns where the text goes on.
    std::size_t Markup(std::string_view html, std::size_t at) {
        // A comment is skipped to just past its "-->"; an unclosed one swallows the rest of the
        // document.
        if (html.substr(at, 4) == "<!--") {
            std::size_t end = html.find("-->", at + 4);
            return end == std::string_view::npos ? html.size() : end + 3;
        }
        std::size_t nameStart = at + 1;
        const bool closing = nameStart < html.size() && html[nameStart] == '/';
        if (closing)
            ++nameStart;
        const bool declaration =
            nameStart < html.size() && (html[nameStart] == '!' || html[nameStart] == '?');
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && g_ascii_isalnum(html[nameEnd]))
            ++nameEnd;
        // A "<" followed by neither a letter nor a digit, as in "a < b", is kept as text, and the
        // scan resumes right after it.
        if (!declaration && nameEnd == nameStart) {
            Text(html.substr(at, 1)); // a "<" that opens no tag
            return at + 1;
        }
        const std::size_t end = TagEnd(html, nameEnd);
        if (declaration)
            return end;
        const std::string name = Lower(html.substr(nameStart, nameEnd - nameStart));
        // An opening hidden tag skips to past the ">" of its closing tag. With no closing tag,
        // only the tag is dropped, and its content reads as text.
        if (!closing && Contains(kHiddenElements, name)) {
            const std::size_t close = FindClosingTag(html, end, name);
            if (close != std::string_view::npos)
                return TagEnd(html, close);
        }
        if (name == "br") {
            Break(true);
        } else if (name == "td" || name == "th") {
            // A cell only owes a blank before its text, so the cells of a row share one line:
            // "<tr><td>a<td>b" gives "a b".
            spaceDue_ = !line_.empty();
        } else if (Contains(kBlockElements, name)) {
            // The break comes before "pre" switches the mode. So "<pre>" trims the line before it,
            // while "</pre>" keeps the trailing blanks of the preformatted line.
            Break(false);
            if (name == "pre")
                preformatted_ = !closing;
        }
        return end;
    }

    // The position after the ">" that ends the tag whose name ends at `from`, past quoted
    // attribute values.
    static std::size_t TagEnd(std::string_view html, std::size_t from) {
        // While `quote` holds an open quote, a ">" does not end the tag; a tag with no ">" runs to
        // the end.
        char quote = 0;
        for (std::size_t i = from; i < html.size(); ++i) {
            if (quote) {
                if (html[i] == quote)
                    quote = 0;
            } else if (html[i] == '"' || html[i] == '\'') {
                quote = html[i];
            } else if (html[i] == '>') {
                return i + 1;
            }
        }
        return html.size();
    }

    // Where the name of the first closing tag of `name` at or after `from` starts. A search
    // that found nothing is remembered, so that a document of unclosed <script> tags is not
    // searched to its end once for each.
    std::size_t FindClosingTag(std::string_view html, std::size_t from, const std::string& name) {
        constexpr std::size_t kNone = std::string_view::npos;
        auto [entry, fresh] = closing_.try_emplace(name, 0, kNone);
        auto& [searchedFrom, tag] = entry->second; // tag: where "</name" starts
        // A remembered result holds when `from` is at or after the start of the last search and
        // not past the tag it found. When nothing was found, any later `from` gives the same
        // result. Otherwise the search is redone from `from`.
        if (fresh || from < searchedFrom || (tag != kNone && from > tag)) {
            searchedFrom = from;
            tag = kNone;
            for (std::size_t i = html.find("</", from); i != kNone; i = html.find("</", i + 1)) {
                // The size check keeps the comparison inside `html`; ASCII case is ignored, so
                // "</SCRIPT" closes "script".
                if (html.size() - i - 2 >= name.size() &&
                    g_ascii_strncasecmp(html.data() + i + 2, name.c_str(), name.size()) == 0) {
                    tag = i;
                    break;
                }
            }
        }
        return tag == kNone ? kNone : tag + 2;
    }

    void Text(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // Inside <pre>, each line break is a hard break, with a CR LF pair counting once, so
            // empty lines there are kept.
            if (preformatted_ && (c == '\r' || c == '\n')) {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                Break(true);
                continue;
            }
            // Outside <pre>, white space only sets spaceDue_, and only once the line has text. So
            // leading blanks vanish, and a run becomes one blank written before the next
            // character.
            if (!preformatted_ && IsSpace(c)) {
                spaceDue_ = !line_.empty();
                continue;
            }
            char32_t codePoint = 0;
            const std::size_t reference = c == '&' ? ReadReference(text, i, codePoint) : 0;
            if (spaceDue_)
                line_ += ' ';
            spaceDue_ = false;
            // A failed reference leaves its "&" as a plain character; a read one skips its
            // remaining bytes. "&amp;x" appends "&" and then "x".
            if (reference == 0) {
                line_ += c;
            } else {
                engine::AppendUtf8(codePoint, line_);
                i += reference - 1;
            }
        }
    }

    // Ends the line in hand; a hard break (<br>) also ends an empty one.
    void Break(bool hard) {
        spaceDue_ = false;
        while (!preformatted_ && !line_.empty() && line_.back() == ' ')
            line_.pop_back();
        if (line_.empty() && !hard)
            return;
        // An empty line is only counted, and only after the first line with text. The count is
        // written out before the next line with text, so empty lines never lead or trail:
        // "a<br><br>b" gives "a", "", "b".
        if (line_.empty()) {
            if (started_)
                ++emptyLines_;
            return;
        }
        for (; emptyLines_ > 0; --emptyLines_)
            lines_.AddEmpty();
        lines_.Add(line_);
        line_.clear();
        started_ = true;
    }

    TextLines& lines_;
    // For each hidden element: where its last closing-tag search started, and what it found.
    std::map<std::string, std::pair<std::size_t, std::size_t>> closing_;
    std::string line_;
    // A blank is owed before the next character.
    bool spaceDue_ = false;
    bool preformatted_ = false;
    bool started_ = false;
    // Hard breaks on empty lines not yet written to `lines`.
    std::size_t emptyLines_ = 0;
};

} // namespace

// A fresh HtmlText for each call, so no state carries from one document to the next.
void AddHtmlText(std::string_view html, TextLines& lines) {
    HtmlText(lines).Run(html);
}

} // namespace quorvane::sources
