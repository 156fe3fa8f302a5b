/*
 * Checks index mode, where joining is off and several inputs are given: each input gets a page of
 * its own, the main page holds one table row per input linking to it, and a split input's page
 * becomes the index of its child pages. Further tests pin how page names are chosen so they clash
 * neither with each other nor with inputs, how names are encoded in hrefs and escaped in link
 * texts, and when a run falls back to one joined page.
 */
#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

class IndexModeTest : public EngineTest {
protected:
    IndexModeTest() { settings.FileAddCheck = false; }

    // Creates the folder first so that inputs with the same name can sit in different folders.
    std::string InputIn(const std::string& folder, const std::string& name, const Lines& lines) {
        std::filesystem::create_directories(dir.path() / folder);
        return Input(folder + "/" + name, lines);
    }
};

TEST_F(IndexModeTest, EachFileGetsAPageAndARowInListOrder) {
    settings.AutoSepCheck = true;
    // Page names take the input's name with its extension replaced by .htm, whatever its case, and
    // a name with no extension simply gains one.
    settings.FileList = {
        Input("9610.TXT", {"Subject: October", "To: 鈴木", "text"}),
        Input("b.txt", {"Date: before", "Message: 1", "Subject: inside"}),
        Input("c", {"plain"}),
    };
    // Main and file pages are written anew without a question; only child pages ask.
    WriteBytes(settings.OutFile, "old main page");
    WriteBytes(dir / "c.htm", "old file page");
    engine::RunResult result = Run();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);

    // The sender column comes from the To: line and the link text from the Subject: line, each
    // keeping a leading blank.
    EXPECT_EQ(Page("out.htm"),
              Concat({Head(), kTableStart,
                      {Row(1, " 鈴木", kNoDate, "9610.htm", " October"),
                       // The split file's row shows what stood before its first marker.
                       Row(2, kNoSender, " before", "b.htm", "Date: before"),
                       Row(3, kNoSender, kNoDate, "c.htm", "plain")},
                      kTableEnd, kPageEnd}));
    EXPECT_EQ(Page("9610.htm"),
              Concat({Head(),
                      {"<PRE>", SubjectLine("Subject: October"), "To: 鈴木", "text", "</PRE>"},
                      kPageEnd}));
    EXPECT_EQ(Page("b.htm"),
              Concat({Head(), {"<PRE>", "Date: before", "</PRE>"}, kTableStart,
                      {Row(1, kNoSender, kNoDate, "Chil0000.htm", " inside")}, kTableEnd,
                      kPageEnd}));
    // Pages are listed main page first, then each file page followed by its child pages, in input
    // order.
    EXPECT_EQ(result.OutFileList, (Lines{settings.OutFile, dir / "9610.htm", dir / "b.htm",
                                         dir / "Chil0000.htm", dir / "c.htm"}));
    EXPECT_EQ(PreBlock(Page("c.htm")), Lines{"plain"});
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::string& call) { return call.rfind("Ask", 0) == 0; }),
              0);
    EXPECT_EQ(host.calls.front(), "BeginRun");
    EXPECT_EQ(host.calls[1], "SetFileProgress 1/4");
    EXPECT_EQ(host.calls[2], "ShowInputFile " + settings.FileList[0]);
}

TEST_F(IndexModeTest, SplitFileWithNothingBeforeItsFirstMarkerIsLinkedByName) {
    settings.AutoSepCheck = true;
    // b.txt is only there to give index mode; a.txt has no text before its first marker, so its
    // row's link text is its page name.
    settings.FileList = {Input("a.txt", {"Message: 1", "Subject: s"}), Input("b.txt", {"x"})};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    Lines main = Page("out.htm");
    EXPECT_NE(std::find(main.begin(), main.end(), Row(1, kNoSender, kNoDate, "a.htm", "a.htm")),
              main.end());
}

TEST_F(IndexModeTest, PageNamesNeverFallOnEachOtherOrOnFilesTheRunReads) {
    std::string first = InputIn("a", "x.txt", {"first"});
    std::string second = Input("x-3.htm", {"an input named like a page"});
    std::string third = InputIn("b", "x.txt", {"third"});
    settings.FileList = {first, second, third};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);

    // Clashing names gain a dash and the input's place in the list: the third x.txt finds x.htm
    // taken and x-3.htm an input, so it gets x-3-3.htm, while the second input would be named
    // x-3.htm, itself, and becomes x-3-2.htm.
    EXPECT_EQ(Page("out.htm"),
              Concat({Head(), kTableStart,
                      {Row(1, kNoSender, kNoDate, "x.htm", "first"),
                       Row(2, kNoSender, kNoDate, "x-3-2.htm", "an input named like a page"),
                       Row(3, kNoSender, kNoDate, "x-3-3.htm", "third")},
                      kTableEnd, kPageEnd}));
    EXPECT_EQ(PreBlock(Page("x-3-3.htm")), Lines{"third"});
    // The input named like a page is left as it was; Input stores each line with CRLF.
    EXPECT_EQ(ReadBytes(second), "an input named like a page\r\n");
}

TEST_F(IndexModeTest, AnInputNamedLikeTheMainPageGetsANumberedPage) {
    settings.FileList = {InputIn("in", "out.txt", {"one"}), Input("two.txt", {"two"})};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    // out.txt would be named out.htm, the main page's name, so as input 1 it gets out-1.htm.
    EXPECT_EQ(PreBlock(Page("out-1.htm")), Lines{"one"});
    // This index is the first row, right after the head and the table's opening lines.
    EXPECT_EQ(Page("out.htm")[Head().size() + kTableStart.size()],
              Row(1, kNoSender, kNoDate, "out-1.htm", "one"));
}

TEST_F(IndexModeTest, FileNamesGoIntoLinksEncodedAndIntoLinkTextsEscaped) {
    settings.FileList = {Input("x\"><script>alert(1)<.txt", {}), Input("a&amp;.txt", {}),
                         Input("日記.txt", {})};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    // Page() reads the Shift_JIS page back: a name linked in its UTF-8 bytes would not read so.
    Lines main = Page("out.htm");
    // '<' becomes %3C in the href and &lt in the text, '"' becomes %22 only in the href, and '&'
    // becomes &amp; only in the href.
    EXPECT_EQ(Lines(main.begin() + 9, main.begin() + 12),
              (Lines{Row(1, kNoSender, kNoDate, "x%22%3E%3Cscript%3Ealert(1)%3C.htm",
                         "x\"&gt&ltscript&gtalert(1)&lt.htm"),
                     Row(2, kNoSender, kNoDate, "a&amp;amp;.htm", "a&amp;.htm"),
                     Row(3, kNoSender, kNoDate, "日記.htm", "日記.htm")}));
}

TEST_F(IndexModeTest, OnlyOneFileOrJoiningGivesJoinedMode) {
    settings.FileList = {Input("a.txt", {"a"})};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("out.htm"), Concat({Head(), {"<PRE>", "a", "</PRE>"}, kPageEnd}));
    // A joined run ends by handing the main page to StartHTMLEditor.
    EXPECT_EQ(host.calls.back(), "StartHTMLEditor " + settings.OutFile);

    // The first run's settings carry over; with joining on, all three texts go into one page, each
    // after the first following "<P>" and "<HR SIZE=8>".
    settings.FileAddCheck = true;
    settings.FileList = {Input("a.txt", {"a"}), Input("b.txt", {"b"}), Input("c.txt", {"c"})};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("out.htm"),
              Concat({Head(),
                      {"<PRE>", "a", "</PRE>", "<P>", "<HR SIZE=8>", "<PRE>", "b", "</PRE>", "<P>",
                       "<HR SIZE=8>", "<PRE>", "c", "</PRE>"},
                      kPageEnd}));
}

} // namespace
} // namespace quorvane::testing
