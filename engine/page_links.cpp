/*
 * Builds the HREF of a bare page name in the page's encoding, and from it the navigation line of a
 * child page: links to the previous page, its row in the index, the next page and the thread page,
 * then any extra item.
 */
#include "engine/page_links.h"

#include "engine/cp932.h"
#include "engine/index_table.h"

namespace quorvane::engine {

std::string PageHref(std::string_view pageName, PageEncoding page) {
    if (page == PageEncoding::Utf8)
        return HrefOfPageName(pageName, page);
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
    // Links begin after navigationStart and "<P>", so " | " goes only between links: with no
    // previous page, the index link comes first with nothing before it.
    const std::size_t first = line.size();
    const PageEncoding page = run.settings.PageCode;
    auto add = [&line, first](std::string_view href, std::string_view caption) {
        if (line.size() > first)
            line += " | ";
        AppendLink(line, href, caption);
    };
    if (!links.previous.empty())
        add(PageHref(links.previous, page), run.text.PreviousCaption);
    add(PageHref(links.indexPage, page) + "#" + RowAnchor(links.childNumber), run.text.IndexCaption);
    if (!links.next.empty())
        add(PageHref(links.next, page), run.text.NextCaption);
    if (!links.threads.empty())
        add(PageHref(links.threads, page), run.text.ThreadCaption);
    if (!additions.navigationItem.empty()) {
        // The index link is always written, so the extra item always follows a link and always
        // takes the separator.
        line += " | ";
        line += additions.navigationItem;
    }
    line += "</P>";
    line += additions.navigationEnd;
    line += "\r\n";
    return line;
}

} // namespace quorvane::engine
