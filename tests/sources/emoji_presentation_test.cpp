// Emoji in mail text are written so that browsers show them as the pictures their senders saw.

#include "sources/mail_page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::sources {
namespace {

using Page = engine::PageEncoding;

// Characters that are shown as text by default get U+FE0F appended, and so does a keycap base.
// Characters already followed by a selector or a skin tone, emoji shown as pictures by default,
// and ordinary marks of prose are left as they are.
TEST(EmojiPresentation, TextDefaultEmojiInMailAreAskedToShowAsPictures) {
    const struct {
        const char* why;
        const char* in;
        const char* out;
        // Most cases leave `page` at its UTF-8 default; only the last case sets Shift_JIS.
        Page page = Page::Utf8;
    } cases[] = {
        {"emoji shown as text by default", "晴れ☀ 電話☎と✉、❤です",
         "晴れ☀\uFE0F 電話☎\uFE0Fと✉\uFE0F、❤\uFE0Fです"},
        {"Japanese marks that are emoji", "〽㊗㊙", "〽\uFE0F㊗\uFE0F㊙\uFE0F"},
        {"keycaps", "1\u20E3#\u20E3*\u20E3", "1\uFE0F\u20E3#\uFE0F\u20E3*\uFE0F\u20E3"},
        {"a keycap already asked for", "1\uFE0F\u20E3", "1\uFE0F\u20E3"},
        {"a keycap mark without a base", "\u20E3a\u20E3", "\u20E3a\u20E3"},
        {"a variation selector already there, either one", "☀\uFE0F☀\uFE0E", "☀\uFE0F☀\uFE0E"},
        {"a skin tone makes a picture by itself", "☝\U0001F3FB", "☝\U0001F3FB"},
        {"emoji shown as pictures by default", "😀🎮⚽", "😀🎮⚽"},
        {"digits, signs and marks of prose stay text", "# 1 * 2024 © ® ™ ♀ ♂",
         "# 1 * 2024 © ® ™ ♀ ♂"},
        {"symbols of Japanese text that are no emoji", "※→★○■…ⅱ", "※→★○■…ⅱ"},
        {"a sign of prose joined into an emoji sequence", "🏃\u200D♀", "🏃\u200D♀\uFE0F"},
        {"the first of a joined sequence", "❤\u200D🔥", "❤\uFE0F\u200D🔥"},
        {"at the end of a text, before an ampersand", "☀&☀", "☀\uFE0F&amp;☀\uFE0F"},
        {"Shift_JIS pages write the selector as a reference", "晴れ☀ 1\u20E3",
         "\x90\xB0\x82\xEA&#9728;&#65039; 1&#65039;&#8419;", Page::ShiftJis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out;
        // The output is appended to a string that starts empty for each case, so `out` holds only
        // this case's text.
        AppendMailPageText(c.in, c.page, out);
        EXPECT_EQ(out, c.out);
        // A UTF-8 page takes a text as it stands only when nothing in it is written otherwise.
        if (c.page == Page::Utf8) {
            // For instance, "😀🎮⚽" is unchanged, so no escape is needed; "☀&☀" gains two selectors
            // and &amp;, so an escape is needed.
            EXPECT_EQ(NeedsMailEscape(c.in), out != c.in);
        }
    }
}

} // namespace
} // namespace quorvane::sources
