// Links between the child pages of split texts and back to their rows in the index.

#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

// Every test here starts with automatic splitting, navigation links and the title "Log", so each
// text split at its "Message:" lines gets child pages whose framing and link lines the helpers
// below rebuild.
class NavigationTest : public EngineTest {
protected:
    NavigationTest() {
        settings.AutoSepCheck = true;
        settings.NavLinks = true;
        settings.Title = "Log";
    }

    // Inserts href and caption as given, with no encoding, so callers pass hrefs already in the
    // form the page holds, such as "%20" for a space.
    static std::string Link(const std::string& href, const std::string& caption) {
        return "<A HREF=\"" + href + "\">" + caption + "</A>";
    }

    // The line of links of a child page; an empty name has no link.
    static std::string Links(const std::string& previous, const std::string& index,
                             const std::string& next) {
        // Separators sit only between links that exist: Links("", "out.htm#c0", "Chil0002.htm")
        // gives "<P>", the index link, " | ", the next link and "</P>".
        std::string line = "<P>";
        if (!previous.empty())
            line += Link(previous, "前へ") + " | ";
        line += Link(index, "目次");
        if (!next.empty())
            line += " | " + Link(next, "次へ");
        return line + "</P>";
    }

    // The same line of links is expected both above the <PRE> block and below it.
    static Lines ChildPage(const std::string& links, const Lines& text) {
        return Concat({Head("Log"), {links, "<PRE>"}, text, {"</PRE>", links}, kPageEnd});
    }

    // Gives Row's line a <TR> tag with ID "c" plus childNumber, the fragment a child page's index
    // link points at, keeping Row's line after its first four characters; it relies on Row opening
    // with a four-character tag.
    static std::string AnchoredRow(int childNumber, int n, const std::string& page,
                                   const std::string& link) {
        std::string row = Row(n, kNoSender, kNoDate, page, link);
        return "<TR ID=\"c" + std::to_string(childNumber) + "\">" + row.substr(4);
    }
};

TEST_F(NavigationTest, ChildPagesLinkTheirNeighboursInTheTextAndTheirIndexRow) {
    // The second text is named like a child page, so that name is passed over; the first
    // text's pages must still link their true neighbours, and the second text's only page has
    // none.
    settings.FileList = {Input("a.txt", {"A intro", "Message: 1", "Subject: one", "Message: 2",
                                         "Subject: two", "Message: 3", "Subject: three"}),
                         Input("Chil0001.htm", {"B intro", "Message: x", "Subject: b"})};
    engine::RunResult result = Run();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);

    // Child numbers run on across texts, while row numbers restart at 1 in each text's table: B's
    // only row has n 1 but ID c4.
    EXPECT_EQ(Page("out.htm"),
              Concat({Head("Log"),
                      {"<PRE>", "A intro", "</PRE>"},
                      kTableStart,
                      {AnchoredRow(0, 1, "Chil0000.htm", " one"),
                       AnchoredRow(2, 2, "Chil0002.htm", " two"),
                       AnchoredRow(3, 3, "Chil0003.htm", " three")},
                      kTableEnd,
                      {"<P>", "<HR SIZE=8>", "<PRE>", "B intro", "</PRE>"},
                      kTableStart,
                      {AnchoredRow(4, 1, "Chil0004.htm", " b")},
                      kTableEnd,
                      kPageEnd}));
    EXPECT_EQ(Page("Chil0000.htm"), ChildPage(Links("", "out.htm#c0", "Chil0002.htm"),
                                              {SubjectLine("Subject: one")}));
    EXPECT_EQ(Page("Chil0002.htm"),
              ChildPage(Links("Chil0000.htm", "out.htm#c2", "Chil0003.htm"),
                        {SubjectLine("Subject: two")}));
    EXPECT_EQ(Page("Chil0003.htm"), ChildPage(Links("Chil0002.htm", "out.htm#c3", ""),
                                              {SubjectLine("Subject: three")}));
    EXPECT_EQ(Page("Chil0004.htm"),
              ChildPage(Links("", "out.htm#c4", ""), {SubjectLine("Subject: b")}));
}

TEST_F(NavigationTest, FilePagesAreTheIndexOfTheirChildPages) {
    // With joining off, each input gets a page of its own and its child pages link back to that
    // file page; numbering still runs on, so b's first child is Chil0001.htm.
    settings.FileAddCheck = false;
    settings.FileList = {Input("a.txt", {"Message: 1", "one"}),
                         Input("b.txt", {"Message: 2", "two", "Message: 3", "three"})};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    // Chil0000.htm has no next link although Chil0001.htm exists, because neighbours are taken
    // only within one text.
    EXPECT_EQ(Page("Chil0000.htm"), ChildPage(Links("", "a.htm#c0", ""), {"one"}));
    EXPECT_EQ(Page("Chil0001.htm"), ChildPage(Links("", "b.htm#c1", "Chil0002.htm"), {"two"}));
    Lines b = Page("b.htm");
    EXPECT_NE(std::find(b.begin(), b.end(), AnchoredRow(2, 2, "Chil0002.htm", "three")),
              b.end());
}

TEST_F(NavigationTest, ARefusedNextPageIsNotLinked) {
    WriteBytes(dir / "Chil0001.htm", "keep me");
    settings.FileName = Input("a.txt", {"Message: 1", "one", "Message: 2", "two"});
    // The one queued answer declines writing over the existing Chil0001.htm, so that page is never
    // linked and its bytes stay as they were.
    host.answers = {false};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("Chil0000.htm"), ChildPage(Links("", "out.htm#c0", ""), {"one"}));
    EXPECT_EQ(ReadBytes(dir / "Chil0001.htm"), "keep me");
}

TEST_F(NavigationTest, AChildPageLargerThanItsBufferGetsItsLinksAtItsTop) {
    // The top line of links is only known when the page ends; by then most of a long page is
    // in its file.
    Lines text;
    for (int i = 0; i < 3000; ++i)
        text.push_back("line " + std::to_string(i) + std::string(60, 'x'));
    Lines input = {"Message: 1"};
    input.insert(input.end(), text.begin(), text.end());
    // The second marker closes the long page, which is why its links name Chil0001.htm as next.
    input.insert(input.end(), {"Message: 2", "two"});
    settings.FileName = Input("a.txt", input);
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("Chil0000.htm"), ChildPage(Links("", "out.htm#c0", "Chil0001.htm"), text));
}

TEST_F(NavigationTest, UTF8PagesLinkJapanesePageNamesByTheirUTF8Bytes) {
    settings.PageCode = engine::PageEncoding::Utf8;
    // The main page's name holds a space and Japanese characters; the expected index link encodes
    // only the space, as %20, and keeps the Japanese as its UTF-8 bytes.
    settings.OutFile = dir / "目録 1.htm";
    settings.FileName = Input("a.txt", {"Message: 1", "one", "Message: 2", "two"});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    Lines first = Page("Chil0000.htm");
    EXPECT_NE(std::find(first.begin(), first.end(),
                        Links("", "目録%201.htm#c0", "Chil0001.htm")),
              first.end());
}

} // namespace
} // namespace quorvane::testing
