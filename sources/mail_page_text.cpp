#include "sources/mail_page_text.h"

#include "engine/texts/page_encoding.h"
#include "sources/emoji_presentation.h"

#include <algorithm>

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
    // Each of the few sequences written otherwise is looked for on its own, as fast as a byte
    // is: they are rare, and most texts hold none of them.
    constexpr std::string_view kAmpersand = "&";
    const bool shiftJis = page == engine::PageEncoding::ShiftJis;
    std::size_t ampersand = utf8.find(kAmpersand);
    std::size_t yen = shiftJis ? utf8.find(kShiftJisReferences[0].utf8) : std::string_view::npos;
    std::size_t overline =
        shiftJis ? utf8.find(kShiftJisReferences[1].utf8) : std::string_view::npos;
    std::size_t emoji = FindMissingEmojiSelector(utf8);
    std::size_t done = 0;
    for (;;) {
        const std::size_t stop = std::min({ampersand, yen, overline, emoji});
        if (stop == std::string_view::npos) {
            engine::AppendPageText(utf8.substr(done), page, out);
            return;
        }
        engine::AppendPageText(utf8.substr(done, stop - done), page, out);
        if (stop == emoji) {
            // The selector goes in before whatever else stands here.
            engine::AppendPageText(kEmojiSelectorUtf8, page, out);
            done = stop;
            emoji = FindMissingEmojiSelector(utf8, done);
        } else if (stop == ampersand) {
            out += "&amp;";
            done = stop + kAmpersand.size();
            ampersand = utf8.find(kAmpersand, done);
        } else if (stop == yen) {
            out += kShiftJisReferences[0].reference;
            done = stop + kShiftJisReferences[0].utf8.size();
            yen = utf8.find(kShiftJisReferences[0].utf8, done);
        } else {
            out += kShiftJisReferences[1].reference;
            done = stop + kShiftJisReferences[1].utf8.size();
            overline = utf8.find(kShiftJisReferences[1].utf8, done);
        }
    }
}

bool NeedsMailEscape(std::string_view utf8) {
    return utf8.find('&') != std::string_view::npos ||
           FindMissingEmojiSelector(utf8) != std::string_view::npos;
}

} // namespace quorvane::sources
