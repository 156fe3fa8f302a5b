#include "sources/mail_page_text.h"

#include "engine/texts/page_encoding.h"

namespace quorvane::sources {

namespace {

// Characters that code page 932 holds only at bytes browsers show as others: "¥" and "‾" would
// be written as 0x5C and 0x7E, which every browser shows as "\" and "~" ("価格 \1,000").
struct Reference {
    std::string_view utf8;
    std::string_view reference;
};
constexpr Reference kShiftJisReferences[] = {{"\u00A5", "&#165;"}, {"\u203E", "&#8254;"}};

} // namespace

void AppendMailPageText(std::string_view utf8, engine::PageEncoding page, std::string& out) {
    const bool shiftJis = page == engine::PageEncoding::ShiftJis;
    const std::string_view stops = shiftJis ? std::string_view("&\xC2\xE2") : "&";
    for (std::size_t from = 0;;) {
        const std::size_t stop = utf8.find_first_of(stops, from);
        if (stop == std::string_view::npos) {
            engine::AppendPageText(utf8, page, out);
            return;
        }
        std::string_view written;
        std::size_t length = 1;
        if (utf8[stop] == '&') {
            written = "&amp;";
        } else {
            for (const Reference& reference : kShiftJisReferences)
                if (utf8.substr(stop, reference.utf8.size()) == reference.utf8) {
                    written = reference.reference;
                    length = reference.utf8.size();
                }
        }
        if (written.empty()) {
            from = stop + 1; // another character: encoded with the text around it
            continue;
        }
        engine::AppendPageText(utf8.substr(0, stop), page, out);
        out += written;
        utf8.remove_prefix(stop + length);
        from = 0;
    }
}

} // namespace quorvane::sources
