#include "engine/page_writer.h"

#include <gtest/gtest.h>

namespace quorvane::engine {
namespace {

std::string Escaped(std::string_view text) {
    std::string out;
    AppendEscaped(text, out);
    return out;
}

TEST(Escape, AngleBracketsBecomeEntitiesWithoutSemicolons) {
    EXPECT_EQ(Escaped("a<b>c<d"), "a&ltb&gtc&ltd");
    EXPECT_EQ(Escaped("AT&T =?:;"), "AT&T =?:;");
    EXPECT_EQ(Escaped(""), "");
    EXPECT_EQ(Escaped("<<>>"), "&lt&lt&gt&gt");
}

TEST(Escape, FindsBracketsAtEveryPositionOfLongLines) {
    // Long lines are scanned in blocks; a bracket at any offset, in any block, is found.
    for (std::size_t at = 0; at < 50; ++at) {
        SCOPED_TRACE(at);
        std::string line(50, '=');
        line[at] = '<';
        std::string expected = std::string(at, '=') + "&lt" + std::string(49 - at, '=');
        EXPECT_EQ(Escaped(line), expected);
        line[at] = '>';
        expected[at + 1] = 'g';
        EXPECT_EQ(Escaped(line), expected);
    }
    // Bytes one bit away from the brackets are not brackets.
    EXPECT_EQ(Escaped(std::string(20, '=') + "?:" + std::string(20, '\xBE')),
              std::string(20, '=') + "?:" + std::string(20, '\xBE'));
}

} // namespace
} // namespace quorvane::engine
