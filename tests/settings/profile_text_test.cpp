/*
 * Checks the form in which profile text is stored. Each case in the first table is encoded,
 * compared with the code page 932 bytes of its expected form, checked for line breaks and decoded
 * back to the typed text. The second table decodes bytes written by other programs, including
 * bytes that map to no character.
 */
#include "settings/profile_text.h"

#include "engine/texts/cp932.h"

#include <gtest/gtest.h>

namespace quorvane::settings {
namespace {

// The cases show that the escape can be reversed. Text that decoding would turn into another
// character has its ampersand written as &#38;. References that decoding leaves alone are stored
// as they are, so every encoded value decodes to exactly what was typed.
TEST(ProfileText, StoresEveryTextSoThatItReadsBackExactly) {
    const struct {
        const char* why;
        const char* text;
        const char* stored; // as UTF-8 for readability; the file holds its code page 932 form
    } cases[] = {
        {"plain ASCII", "<HR SIZE=8>", "<HR SIZE=8>"},
        {"Japanese", "件名:", "件名:"},
        {"a character code page 932 cannot hold", "☃ snow", "&#9731; snow"},
        {"a character beyond the basic plane", "a😀", "a&#128512;"},
        {"line breaks, which one entry line cannot hold", "a\r\nb", "a&#13;&#10;b"},
        {"everyday HTML references stay as they are", "&#38;&amp;&#12354;&#65;",
         "&#38;&amp;&#12354;&#65;"},
        {"a reference of a stored character typed as text", "&#9731;", "&#38;#9731;"},
        {"the escape itself typed as text", "&#38;#9731;", "&#38;#38;#9731;"},
        {"a reference with a leading zero is not one", "&#09731;", "&#09731;"},
        {"an ampersand before a stored character", "&☃", "&&#9731;"},
        {"an unfinished reference", "&#9731", "&#9731"},
        {"the replacement character", "\uFFFD", "&#65533;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string stored = EncodeProfileText(c.text);
        // The expected form is written here in UTF-8 and converted, so the comparison is made on
        // the stored bytes themselves.
        EXPECT_EQ(stored, engine::EncodeCp932(c.stored));
        // A CR or LF left in a stored value would split its entry line in the file, so no encoded
        // value may contain either.
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(DecodeProfileText(stored), c.text);
    }
}

// Only decoding is tested here. Bytes that EncodeProfileText would never produce must still read
// as text, with U+FFFD where no character fits, and must not fail.
TEST(ProfileText, ReadsValuesWrittenElsewhereAsTheyStand) {
    const struct {
        const char* why;
        std::string stored; // code page 932 bytes
        std::string text;
    } cases[] = {
        {"Japanese", engine::EncodeCp932("掲載日"), "掲載日"},
        {"a wave dash reads as the code page's own", "\x81\x60", "～"},
        {"a stored character's reference becomes the character", "&#9731;", "☃"},
        {"an undefined byte reads as the replacement character", "a\x80" "b", "a\uFFFD" "b"},
        {"a lone lead byte at the end likewise", "a\x8C", "a\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecodeProfileText(c.stored), c.text);
    }
}

} // namespace
} // namespace quorvane::settings
