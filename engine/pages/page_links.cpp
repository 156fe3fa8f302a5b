/*
 * Builds the links between a run's pages. PageHref turns a UTF-8 page name into HREF text for the
 * pages' encoding through HrefOfPageName, and AppendLink wraps it with a caption.
 * ChildNavigationLine joins the previous, index, next and thread links of a child page, with the
 * index link pointing at the child's row through RowAnchor.
 */
#include "engine/pages/page_links.h"

#include "engine/texts/cp932.h"

namespace quorvane::engine {
namespace {

bool NeedsPercentEncoding(unsigned char byte) {
    switch (byte) {
    case ' ':
    case '"':
    case '#':
    case '%':
    case '<':
    case '>':
    case '?':
        return true;
    default:
        return byte < 0x20 || byte == 0x7F;
    }
}

void AppendPercentEncoded(unsigned char byte, std::string& out) {
    // Each byte becomes '%' followed by two upper-case hex digits: 0xFF gives "%FF", and a blank
    // (0x20) gives "%20".
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

} // namespace

std::string HrefOfPageName(std::string_view name, PageEncoding page) {
    std::string href;
    href.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const char c = name[i];
        auto byte = static_cast<unsigned char>(c);
        // In UTF-8 pages a valid sequence, whose nonzero length DecodeUtf8Sequence returns, is
        // copied whole, and a stray byte of 0x80 or more is percent-encoded. In other encodings
        // such bytes pass through, since NeedsPercentEncoding flags only bytes below 0x20 and
        // 0x7F.
        if (byte >= 0x80 && page == PageEncoding::Utf8) {
            char32_t codePoint;
            if (std::size_t length = DecodeUtf8Sequence(name.substr(i), codePoint)) {
                href.append(name, i, length);
                i += length;
                continue;
            }
            AppendPercentEncoded(byte, href);
        } else if (c == '&') {
            href += "&amp;";
        } else if (NeedsPercentEncoding(byte)) {
            AppendPercentEncoded(byte, href);
        } else {
            href += c;
        }
        ++i;
    }
    return href;
}

std::string PageHref(std::string_view pageName, PageEncoding page) {
    if (page == PageEncoding::Utf8)
        return HrefOfPageName(pageName, page);
    // Other pages take the CP932 bytes of the name, with HrefOfPageName's default encoding.
    return HrefOfPageName(EncodeCp932(pageName));
}

void AppendLink(std::string& out, std::string_view href, std::string_view caption) {
    out += "<A HREF=\"";
    out += href;
    out += "\">";
    out += caption;
    out += "</A>";
}

std::string RowAnchor(std::uint64_t childNumber) {
    return "c" + std::to_string(childNumber);
}

std::string ChildNavigationLine(const RunContext& run, const ChildLinks& links) {
    const PageAdditions& additions = run.additions;
    std::string line = additions.navigationStart + "<P>";
    // `first` marks the end of "<P>", so " | " goes only between links, never before the first.
    const std::size_t first = line.size();
    const PageEncoding page = run.settings.PageCode;
    auto add = [&line, first](std::string_view href, std::string_view caption) {
        if (line.size() > first)
            line += " | ";
        AppendLink(line, href, caption);
    };
    if (!links.previous.empty())
        add(PageHref(links.previous, page), run.text.PreviousCaption);
    // The index link is always written, so the separator before the navigation item always follows
    // a link.
    add(PageHref(links.indexPage, page) + "#" + RowAnchor(links.childNumber), run.text.IndexCaption);
    if (!links.next.empty())
        add(PageHref(links.next, page), run.text.NextCaption);
    if (!links.threads.empty())
        add(PageHref(links.threads, page), run.text.ThreadCaption);
    if (!additions.navigationItem.empty()) {
        line += " | ";
        line += additions.navigationItem;
    }
    line += "</P>";
    line += additions.navigationEnd;
    line += "\r\n";
    return line;
}

} // namespace quorvane::engine
