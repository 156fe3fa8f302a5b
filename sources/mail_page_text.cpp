/*
 * Splits the text at each "&", appending each piece in the page encoding with "&amp;" in place of
 * every "&".
 */
#include "sources/mail_page_text.h"

#include "engine/texts/page_encoding.h"

namespace quorvane::sources {

void AppendMailPageText(std::string_view utf8, engine::PageEncoding page, std::string& out) {
    for (;;) {
        const std::size_t ampersand = utf8.find('&');
        engine::AppendPageText(utf8.substr(0, ampersand), page, out);
        if (ampersand == std::string_view::npos)
            return;
        out += "&amp;";
        utf8.remove_prefix(ampersand + 1);
    }
}

} // namespace quorvane::sources
