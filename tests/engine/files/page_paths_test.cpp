/*
 * Checks the helpers that name and place pages: numbered child page names, the stem taken from an
 * input path, a page placed in the folder of its index page, and the character position FindText
 * returns. Each expectation is a direct input/output pair, so any change to the naming rules shows
 * up here.
 */
#include "engine/files/page_paths.h"

#include <gtest/gtest.h>

namespace quorvane::engine {
namespace {

TEST(PagePaths, ChildPageNamesHaveAtLeastFourDigits) {
    EXPECT_EQ(ChildPageName("Chil", 0), "Chil0000.htm");
    EXPECT_EQ(ChildPageName("Chil", 42), "Chil0042.htm");
    EXPECT_EQ(ChildPageName("Chil", 123), "Chil0123.htm");
    EXPECT_EQ(ChildPageName("Chil", 9999), "Chil9999.htm");
    // Four digits is only a minimum width: 10000 keeps all five digits, and an empty prefix leaves
    // just the number.
    EXPECT_EQ(ChildPageName("Chil", 10000), "Chil10000.htm");
    EXPECT_EQ(ChildPageName("", 70000), "70000.htm");
}

TEST(PagePaths, FilePageStemCutsAtTheLastDotThenTheLastSlash) {
    const struct {
        const char* in;
        const char* stem;
    } cases[] = {
        {"/mail/9610.TXT", "9610"},
        {"/my.dir/README", "my"}, // the only dot stands in a folder name
        {"notes", "notes"},
        {"a.b.c", "a.b"},
        {"/mail/.hidden", ""},
    };
    // Cutting at the last dot comes first, so "/my.dir/README" becomes "/my" and then "my" after
    // its last slash; "/mail/.hidden" loses everything after its leading dot and gives an empty
    // stem.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(FilePageStem(c.in), c.stem);
    }
}

TEST(PagePaths, PagesLieBesideTheirIndexPage) {
    EXPECT_EQ(PageBeside("/web/log.htm", "Chil0000.htm"), "/web/Chil0000.htm");
    EXPECT_EQ(PageBeside("log.htm", "Chil0000.htm"), "Chil0000.htm");
    EXPECT_EQ(PageBeside("/log.htm", "a.htm"), "/a.htm");
    EXPECT_EQ(FolderOf("/web/log.htm"), "/web");
    // A bare name has "." as its folder, while PageBeside returns the bare page name with no "./"
    // in front.
    EXPECT_EQ(FolderOf("log.htm"), ".");
    EXPECT_EQ(FolderOf("/log.htm"), "/");
}

// Positions are counted in characters from 1, with 0 when nothing is found: ':' in "件名: a" is at 3
// because each kanji counts as one character; an empty sought text gives 1 in "abc" but 0 in "".
TEST(PagePaths, FindTextCountsCharacters) {
    const struct {
        const char* text;
        const char* sought;
        std::int64_t position;
    } cases[] = {
        {"abc", "c", 3}, {"件名: a", ":", 3}, {"abc", "x", 0},
        {"", "", 0},     {"abc", "", 1},      {"a\\b\\c", "\\", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.sought);
        EXPECT_EQ(FindText(c.text, c.sought), c.position);
    }
}

} // namespace
} // namespace quorvane::engine
