#include "cli/terminal_text.h"

#include <gtest/gtest.h>

namespace quorvane::cli {
namespace {

TEST(EscapeControlCharacters, ShowsEveryControlCharacterButTheLineFeed) {
    const struct {
        const char* why;
        std::string text;
        std::string shown;
    } cases[] = {
        {"an escape sequence that would clear the screen", "a\x1B[2Jb", "a\\x1B[2Jb"},
        {"a bell and a carriage return", "x\a\ry", "x\\x07\\x0Dy"},
        {"a tab, which would pass for blanks", "a\tb", "a\\x09b"},
        {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
        {"a C1 control (CSI)",
         "a\xC2\x9B"
         "2J",
         "a\\u009B2J"},
        {"line feeds end the printed lines", "a=1\nb=2\n", "a=1\nb=2\n"},
        {"Japanese, a backslash and \"&#...;\" stay", "件名\\&#9731;\xC2\xA0",
         "件名\\&#9731;\xC2\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
    }
}

} // namespace
} // namespace quorvane::cli
