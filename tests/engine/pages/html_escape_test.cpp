#include "engine/files/page_writer.h"
#include "engine/interfaces/run_environment.h"
#include "engine/interfaces/run_failure.h"
#include "engine/pages/index_table.h"
#include "engine/pages/page_links.h"
#include "engine/texts/cp932.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A page kept in memory, to read back what a PageWriter wrote.
class MemoryPage : public PageFiles {
public:
    std::string bytes;
    std::unique_ptr<PageOutput> Open(const std::string&, bool, int&) override {
        class Output : public PageOutput {
        public:
            explicit Output(std::string& bytes) : bytes_(bytes) {}
            int Write(const char* data, std::size_t size) override {
                bytes_.append(data, size);
                return 0;
            }
            int Publish() override { return 0; }
            void Discard() override {}

        private:
            std::string& bytes_;
        };
        return std::make_unique<Output>(bytes);
    }
};

TEST(Escape, PagesGetLinesEscapedAsTheyAreCapturedWhateverTheirLengthAndTheBufferHolds) {
    // Lines of every length up to a few blocks, with brackets anywhere, then lines about as
    // long as the page buffer takes escaped and longer: all land in the page as AppendEscaped
    // gives them.
    std::vector<std::string> lines;
    std::uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // The last variant puts a bracket here and there, so that a line's last sixteen bytes
    // often hold none while an earlier part does.
    for (std::size_t length = 0; length < 80; ++length)
        for (int variant = 0; variant < 5; ++variant) {
            std::string line;
            for (std::size_t i = 0; i < length; ++i)
                line += variant == 4 ? (next() % 24 == 0 ? '<' : 'a')
                                     : "ab<>\x81\x3E\x82" "c"[next() % (variant == 0 ? 2 : 8)];
            lines.push_back(line);
        }
    for (std::size_t length : {21000, 21840, 21841, 30000, 70000})
        lines.push_back(std::string(length - 1, 'x') + "<");
    lines.push_back(std::string(30000, '>'));

    MemoryPage files;
    FailureSlot failure;
    std::string expected;
    {
        PageWriter page(files, failure);
        ASSERT_TRUE(page.Start("page.htm"));
        for (const std::string& line : lines) {
            page.WriteEscaped(line);
            page.EndLine();
            AppendEscaped(line, expected);
            expected += "\r\n";
        }
        ASSERT_TRUE(page.Finish());
    }
    EXPECT_EQ(files.bytes, expected);
}

TEST(Escape, PageNamesInLinksAreRelativeUrlsThatStayInTheAttribute) {
    const struct {
        const char* why;
        std::string name;
        std::string href;
    } cases[] = {
        {"an ordinary name", "Chil0001.htm", "Chil0001.htm"},
        {"markup cannot end the attribute", "x\"><script>alert(1)<.htm",
         "x%22%3E%3Cscript%3Ealert(1)%3C.htm"},
        {"an ampersand is a character reference", "a&amp;.htm", "a&amp;amp;.htm"},
        {"blank, fragment, query and percent", "a b#c?d%e.htm", "a%20b%23c%3Fd%25e.htm"},
        {"control characters", "a\tb\x7F\x01.htm", "a%09b%7F%01.htm"},
        {"Japanese names as they are", EncodeCp932("日記（１０月）.htm"),
         EncodeCp932("日記（１０月）.htm")},
        {"other punctuation as it is", "a'b+c;d=e,f!~.htm", "a'b+c;d=e,f!~.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(HrefOfPageName(c.name), c.href);
    }

    // UTF-8 pages link names as the file system holds them, staying UTF-8 themselves.
    const struct {
        const char* why;
        std::string name;
        std::string href;
    } utf8Cases[] = {
        {"UTF-8 names as they are", "日記（１０月）.htm", "日記（１０月）.htm"},
        {"a byte that is no part of a character percent-encoded", "a\x8C\x8F b.htm",
         "a%8C%8F%20b.htm"},
    };
    for (const auto& c : utf8Cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(HrefOfPageName(c.name, PageEncoding::Utf8), c.href);
    }
}

} // namespace
} // namespace quorvane::engine
