#include "engine/pages/html5_form.h"

#include "engine/pages/product_comment.h"
#include "engine/texts/page_encoding.h"

#include <array>

namespace quorvane::engine {
namespace {

// Long lines wrap at the window's edge, even a long URL without a blank. The index table keeps
// its number, sender and date to one line and its subjects to a readable width, and scrolls
// inside its block when the window is narrower; the number column keeps to the right. Fonts: the Japanese Gothic
// faces of the usual systems, Linux among them, and monospaced ones for the text so that its
// columns line up.
constexpr std::string_view kStyleSheet[] = {
    "body { font-family: \"Hiragino Kaku Gothic ProN\", \"Hiragino Sans\", \"Yu Gothic\", "
    "YuGothic, Meiryo, \"Noto Sans CJK JP\", \"Noto Sans JP\", IPAPGothic, sans-serif; "
    "line-height: 1.5; }",
    "pre { white-space: pre-wrap; overflow-wrap: anywhere; word-wrap: break-word; "
    "font-family: \"BIZ UDGothic\", \"MS Gothic\", Osaka-Mono, \"Noto Sans Mono CJK JP\", "
    "IPAGothic, monospace; }",
    "div.index { overflow-x: auto; }",
    "div.index td { white-space: nowrap; }",
    "div.index td:first-child { text-align: right; }",
    "div.index td:last-child { white-space: normal; min-width: 16em; }",
};

// Mail pages: the header block set apart from the body by a rule, its long values (a list of
// recipients, a message id) wrapped; a forwarded message indented behind a bar; and senders'
// names wrapped like subjects, so that a whole index row fits a window of ordinary width.
constexpr std::string_view kMailStyleSheet[] = {
    "div.headers { margin: 0.8em 0 0.4em; padding-bottom: 0.3em; border-bottom: 1px solid "
    "#999; overflow-wrap: anywhere; }",
    "div.forward { margin: 0.8em 0 0.8em 1em; padding-left: 0.8em; border-left: 3px solid "
    "#999; }",
    "div.index td:nth-child(2) { white-space: normal; min-width: 6em; }",
};

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view CssFontSizeOfBaseSize(std::string_view baseSize) {
    static constexpr std::array<std::string_view, 7> kSizes = {
        "x-small", "small", "medium", "large", "x-large", "xx-large", "xxx-large"};
    std::string_view text = TrimBlanks(baseSize);
    int sign = 0;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '+' ? 1 : -1;
        text.remove_prefix(1);
    }
    if (text.size() != 1 || text.front() < '0' || text.front() > '9')
        return {};
    int size = text.front() - '0';
    if (sign != 0)
        size = 3 + sign * size;
    if (size < 1 || size > 7)
        return {};
    return kSizes[static_cast<std::size_t>(size - 1)];
}

void WriteHtml5PageHead(RunContext& run, std::string_view title) {
    PageWriter& page = run.page;
    page.WriteLine("<!DOCTYPE html>");
    WriteProductComment(run);
    page.WriteLine("<html lang=\"ja\">");
    page.WriteLine("<head>");
    page.Write("<meta charset=\"");
    page.Write(CharsetName(run.settings.PageCode));
    page.WriteLine("\">");
    page.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    page.Write("<title>");
    page.Write(title);
    page.WriteLine("</title>");
    page.WriteLine("<style>");
    for (std::string_view rule : kStyleSheet)
        page.WriteLine(rule);
    if (run.settings.MailMode)
        for (std::string_view rule : kMailStyleSheet)
            page.WriteLine(rule);
    if (std::string_view size = CssFontSizeOfBaseSize(run.text.BaseSize); !size.empty()) {
        page.Write("body { font-size: ");
        page.Write(size);
        page.WriteLine("; }");
    }
    page.WriteLine("</style>");
    page.WriteLine("</head>");
}

} // namespace quorvane::engine
