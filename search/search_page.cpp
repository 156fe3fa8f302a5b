/*
 * Builds the markup that sends readers to the search: forms added to the archive's index and
 * navigation, and script tags at the end of listed pages, all in the pages' own encoding, plus the
 * search page itself, always UTF-8. PageText escapes and encodes every configured text; FormStart
 * and BoxControls make the form, its box named q and its button.
 */
#include "search/search_page.h"

#include "engine/pages/page_links.h"
#include "search/search_index.h"

namespace quorvane::search {
namespace {

// `utf8` as it stands in the pages: in their encoding, with the characters that markup would
// take as its own escaped.
std::string PageText(std::string_view utf8, engine::PageEncoding pages) {
    // Works byte by byte: the bytes of non-ASCII UTF-8 characters are all 0x80 or above, so only
    // these four ASCII characters match, and "A&B" becomes "A&amp;B" before encoding.
    std::string escaped;
    for (char c : utf8) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return engine::EncodeForPage(escaped, pages);
}

std::string FormStart(std::string_view searchHref, std::string_view cssClass) {
    std::string form = "<FORM CLASS=\"";
    form += cssClass;
    form += "\" ACTION=\"";
    form += searchHref;
    // ACCEPT-CHARSET asks the browser to send the query in UTF-8, whatever the encoding of the
    // page holding the form.
    form += "\" METHOD=\"GET\" ACCEPT-CHARSET=\"UTF-8\" ROLE=\"search\">";
    return form;
}

std::string BoxControls(const SearchPageTexts& texts, engine::PageEncoding pages,
                        std::string_view size) {
    std::string controls = "<LABEL>";
    controls += PageText(texts.title, pages);
    // The box is named q, so a submitted query reaches the search page as its q parameter.
    controls += " <INPUT TYPE=\"search\" NAME=\"q\" SIZE=\"";
    controls += size;
    controls += "\"></LABEL> <INPUT TYPE=\"submit\" VALUE=\"";
    controls += PageText(texts.button, pages);
    controls += "\">";
    return controls;
}

} // namespace

engine::PageAdditions PageAdditionsFor(engine::PageEncoding pages, const std::string& searchPage,
                                       const std::string& folder, const SearchPageTexts& texts) {
    const std::string href = engine::PageHref(searchPage, pages);
    engine::PageAdditions additions;
    // The index line holds a wider box (24) in its own paragraph; the navigation gets a narrower
    // one (16), given as separate start, item and end pieces.
    additions.indexLine =
        FormStart(href, "qs-box") + "<P>" + BoxControls(texts, pages, "24") + "</P></FORM>";
    additions.navigationStart = FormStart(href, "qs-nav");
    additions.navigationItem = BoxControls(texts, pages, "16");
    additions.navigationEnd = "</FORM>";
    // The scripts are UTF-8 whatever the pages' encoding.
    additions.listedPageEnd = "<SCRIPT SRC=\"" + engine::PageHref(folder + "/fold.js", pages) +
                              "\" CHARSET=\"UTF-8\"></SCRIPT><SCRIPT SRC=\"" +
                              engine::PageHref(folder + "/mark.js", pages) +
                              "\" CHARSET=\"UTF-8\"></SCRIPT>";
    return additions;
}

std::string SearchPageHtml(std::string_view indexPage, const std::string& folder,
                           const SearchPageTexts& texts) {
    using engine::PageEncoding;
    // The search page is always UTF-8, so its texts are escaped for UTF-8 whatever the pages'
    // encoding; the title is escaped once and used for the title, heading and label.
    const std::string title = PageText(texts.title, PageEncoding::Utf8);
    auto script = [&folder](std::string_view name) {
        return "<script src=\"" +
               engine::PageHref(folder + "/" + std::string(name), PageEncoding::Utf8) +
               "\"></script>\n";
    };
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>";
    page += title;
    page += "</title>\n<link rel=\"stylesheet\" href=\"";
    page += engine::PageHref(folder + "/search.css", PageEncoding::Utf8);
    page += "\">\n</head>\n<body>\n<p class=\"qs-back\"><a href=\"";
    page += engine::PageHref(indexPage, PageEncoding::Utf8);
    page += "\">";
    page += PageText(texts.indexCaption, PageEncoding::Utf8);
    page += "</a></p>\n<h1>";
    page += title;
    page += "</h1>\n<form id=\"qs-form\" role=\"search\" method=\"get\" accept-charset=\"UTF-8\">\n"
            "<label for=\"qs-query\">";
    page += title;
    page += "</label>\n<input id=\"qs-query\" type=\"search\" name=\"q\" size=\"40\" "
            "autocomplete=\"off\">\n<button type=\"submit\">";
    page += PageText(texts.button, PageEncoding::Utf8);
    page += "</button>\n</form>\n"
            "<noscript><p class=\"qs-noscript\">検索には JavaScript が要ります。"
            "JavaScript を有効にしてください。ページは目次からたどれます。</p></noscript>\n"
            "<p id=\"qs-status\" role=\"status\" aria-live=\"polite\"></p>\n"
            "<ol id=\"qs-results\"></ol>\n<p id=\"qs-more\"></p>\n";
    // Plain script elements run in the order they appear, so fold.js, index.js and meta.js have
    // run before search.js.
    page += script("fold.js");
    page += script("index.js");
    page += script("meta.js");
    page += script("search.js");
    page += "</body>\n</html>\n";
    return page;
}

} // namespace quorvane::search
