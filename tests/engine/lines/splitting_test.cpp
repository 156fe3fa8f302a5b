/*
 * Tests how a run with AutoSepCheck splits text archives at "Message:" marker lines into numbered
 * child pages and a main page of index tables. Each test sets up settings and inputs through the
 * fixture, runs, and compares pages with the table lines from page_rows.h. The host is a
 * RecordingHost: it logs every call and feeds its answers, in order, to the overwrite questions.
 * The cases cover joined archives, a kept marker line, an empty child, overwrite questions
 * answered yes or no, child names that clash with the run's own files, names past four digits, and
 * a bare main page name.
 */
#include "tests/engine/page_rows.h"

#include <functional>

namespace quorvane::testing {
namespace {

std::string Prompt(const std::string& name) {
    // The overwrite question as the host receives it, with "\r" between its three lines.
    return "自動作成ﾌｧｲﾙ[" + name +
           "]が既に存在します。\r上書きしてもよろしいですか？\r入力したデータは失われます。";
}

class SplittingTest : public EngineTest {
protected:
    SplittingTest() {
        settings.AutoSepCheck = true;
        settings.Title = "Log";
    }

    // Archive A has an intro, a message with Subject, Date and To plus a bracketed body line, a
    // message with no headers, and an indented marker before a subject holding "&" and brackets.
    std::string ArchiveA() {
        return Input("a.txt", {"Archive A intro", "Message: 1", "Subject: 最初",
                               "Date: 1996/10/03", "To: 山田", "Hello <world>", "Message: 2",
                               "No headers here", "  Message: 3", "Subject: third & <last>"});
    }
    std::string ArchiveB() { return Input("b.txt", {"B intro", "Message: x", "Subject: B1"}); }
};

TEST_F(SplittingTest, TwoJoinedArchivesGiveTablesAndNumberedChildPages) {
    settings.FileList = {ArchiveA(), ArchiveB()};
    engine::RunResult result = Run();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);

    // Each archive's intro is set in a PRE block above its own table, and every later archive is
    // set off by "<P>" and a heavy rule. Row numbers restart at 1 for each archive, but child
    // names keep counting, so B's first child is Chil0003. In row text "&" is kept while brackets
    // become entities without semicolons. Sender comes from To and date from Date, each with its
    // leading blank, and missing ones show kNoSender and kNoDate.
    EXPECT_EQ(Page("out.htm"),
              Concat({Head("Log"),
                      {"<PRE>", "Archive A intro", "</PRE>"},
                      kTableStart,
                      {Row(1, " 山田", " 1996/10/03", "Chil0000.htm", " 最初"),
                       Row(2, kNoSender, kNoDate, "Chil0001.htm", "No headers here"),
                       Row(3, kNoSender, kNoDate, "Chil0002.htm",
                           " third & &ltlast&gt")},
                      kTableEnd,
                      {"<P>", "<HR SIZE=8>", "<PRE>", "B intro", "</PRE>"},
                      kTableStart,
                      {Row(1, kNoSender, kNoDate, "Chil0003.htm", " B1")},
                      kTableEnd,
                      kPageEnd}));
    // The marker line is dropped, and the subject line is framed by SubjectLine's thin rules.
    EXPECT_EQ(Page("Chil0000.htm"),
              Concat({Head("Log"),
                      {"<PRE>", SubjectLine("Subject: 最初"), "Date: 1996/10/03", "To: 山田",
                       "Hello &ltworld&gt", "</PRE>"},
                      kPageEnd}));
    EXPECT_EQ(Page("Chil0001.htm"),
              Concat({Head("Log"), {"<PRE>", "No headers here", "</PRE>"}, kPageEnd}));
    EXPECT_EQ(Page("Chil0002.htm"),
              Concat({Head("Log"),
                      {"<PRE>", SubjectLine("Subject: third & &ltlast&gt"), "</PRE>"},
                      kPageEnd}));
    // OutFileList holds the main page first, then every child in the order it was written.
    EXPECT_EQ(result.OutFileList,
              (Lines{settings.OutFile, dir / "Chil0000.htm", dir / "Chil0001.htm",
                     dir / "Chil0002.htm", dir / "Chil0003.htm"}));
    // The final host call reports the count of written files, here 5.
    EXPECT_EQ(host.calls.back(), "ShowWrittenFiles 5");
}

TEST_F(SplittingTest, KeptMarkerLineOpensTheChildPageAndIsItsFirstLine) {
    // With SepLineDel false the marker line is kept. With no subject, the row links by that line,
    // escaped like the page text.
    settings.SepLineDel = false;
    settings.FileName = Input("a.txt", {"Message: <1>", "body"});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(PreBlock(Page("Chil0000.htm")), (Lines{"Message: &lt1&gt", "body"}));
    Lines main = Page("out.htm");
    EXPECT_NE(std::find(main.begin(), main.end(),
                        Row(1, kNoSender, kNoDate, "Chil0000.htm", "Message: &lt1&gt")),
              main.end());
}

TEST_F(SplittingTest, ChildWithNothingCapturedIsLinkedByItsName) {
    // An empty line and a "----" line capture nothing, so the link falls back to the page's own
    // name.
    settings.FileName = Input("a.txt", {"Message: 1", "", "----"});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    Lines main = Page("out.htm");
    EXPECT_NE(std::find(main.begin(), main.end(),
                        Row(1, kNoSender, kNoDate, "Chil0000.htm", "Chil0000.htm")),
              main.end());
}

TEST_F(SplittingTest, AnsweringYesOverwritesAnExistingChildPage) {
    WriteBytes(dir / "Chil0000.htm", "old");
    settings.FileName = Input("a.txt", {"Message: 1", "new"});
    // There is one answer for the single question about the existing Chil0000.htm.
    host.answers = {true};
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(PreBlock(Page("Chil0000.htm")), Lines{"new"});
    // The warning beep comes just before the question, and the question falls between the two
    // progress steps.
    EXPECT_EQ(host.calls, (Lines{"BeginRun", "SetFileProgress 1/2", "Beep Warning",
                                 "AskYesNo " + Prompt("Chil0000.htm"), "SetFileProgress 2/2",
                                 "EndRun", "Beep Default", "ShowWrittenFiles 2"}));
}

// Answering no for Chil0001.htm ends archive A's text there. A's later rows and its closing table
// lines are left out, and the run carries on with B.
TEST_F(SplittingTest, AnsweringNoEndsTheTextAndTheRunGoesOn) {
    WriteBytes(dir / "Chil0001.htm", "keep me");
    settings.FileList = {ArchiveA(), ArchiveB()};
    host.answers = {false, true}; // No for the second child of A; Yes when B asks again
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);

    // A keeps its first child and row; its table has no closing lines. The counter did not
    // move, so B's first child asks for Chil0001.htm again.
    EXPECT_EQ(Page("out.htm"),
              Concat({Head("Log"),
                      {"<PRE>", "Archive A intro", "</PRE>"},
                      kTableStart,
                      {Row(1, " 山田", " 1996/10/03", "Chil0000.htm", " 最初")},
                      {"<P>", "<HR SIZE=8>", "<PRE>", "B intro", "</PRE>"},
                      kTableStart,
                      {Row(1, kNoSender, kNoDate, "Chil0001.htm", " B1")},
                      kTableEnd,
                      kPageEnd}));
    // The same name is asked about twice: first for A's second child, then again for B's first
    // child.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "AskYesNo " + Prompt("Chil0001.htm")),
              2);
    // The yes answer replaced "keep me" with B's message.
    EXPECT_EQ(PreBlock(Page("Chil0001.htm")), Lines{SubjectLine("Subject: B1")});
}

TEST_F(SplittingTest, ChildNamesThatAreTheRunsOwnFilesArePassedOverWithoutAQuestion) {
    // Each case names a file of the run Chil0000.htm: the first child becomes Chil0001.htm and
    // every message is converted. The host would answer Yes, so asking would destroy the file.
    const struct {
        const char* why;
        std::function<void(engine::ConversionSettings&, const std::string& in)> arrange;
        Lines chil0000; // what Chil0000.htm holds afterwards, between <PRE> and </PRE>
    } cases[] = {
        {"the main page",
         [](auto& s, const std::string& in) {
             // The main page itself is given the first child name, so a child written under that
             // name would overwrite the index.
             s.OutFile = in + "/Chil0000.htm";
             s.FileName = in + "/a.txt";
             WriteCp932Lines(s.FileName, {"first", "Message: 1", "one", "Message: 2", "two"});
         },
         {"first"}},
        {"an input",
         [](auto& s, const std::string& in) {
             // Here the input file holds the first child name, and it must keep its bytes.
             s.FileList = {in + "/Chil0000.htm", in + "/b.txt"};
             WriteCp932Lines(s.FileList[0], {"first", "Message: 1", "one"});
             WriteCp932Lines(s.FileList[1], {"Message: 2", "two"});
         },
         {}},
        {"an earlier file page",
         [](auto& s, const std::string& in) {
             // FileAddCheck false gives Chil0000.txt a page of its own, Chil0000.htm, before
             // b.txt's children are named.
             s.FileAddCheck = false;
             s.FileList = {in + "/Chil0000.txt", in + "/b.txt"};
             WriteCp932Lines(s.FileList[0], {"first"});
             WriteCp932Lines(s.FileList[1], {"Message: 1", "one", "Message: 2", "two"});
         },
         {"first"}},
    };
    // The counter gives each case a fresh numbered folder, so no case sees another's files.
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string in = dir / std::to_string(++number);
        std::filesystem::create_directory(in);
        settings.FileList.clear();
        settings.OutFile = in + "/out.htm";
        c.arrange(settings, in);
        // A fresh host per case keeps the call counts to that run, and three yes answers are more
        // than any case could use.
        host = RecordingHost();
        host.answers = {true, true, true};
        engine::RunResult result = Run();
        ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
        // An empty cutShort means no text was ended early.
        EXPECT_TRUE(result.cutShort.empty());
        // No warning beep means the overwrite question was never asked.
        EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Beep Warning"), 0);
        EXPECT_EQ(PreBlock(ReadPageLines(in + "/Chil0001.htm")), Lines{"one"});
        EXPECT_EQ(PreBlock(ReadPageLines(in + "/Chil0002.htm")), Lines{"two"});
        // An empty expectation marks the input case: Chil0000.htm is compared byte for byte with
        // what WriteCp932Lines wrote, CRLF endings included.
        if (c.chil0000.empty())
            EXPECT_EQ(ReadBytes(in + "/Chil0000.htm"), "first\r\nMessage: 1\r\none\r\n");
        else
            EXPECT_EQ(PreBlock(ReadPageLines(in + "/Chil0000.htm")), c.chil0000);
    }
}

TEST_F(SplittingTest, ChildNamesGrowPastFourDigitsWithoutRepeating) {
    Lines archive;
    // 10002 messages, each holding only a subject, need child numbers 0 through 10001.
    for (int i = 0; i < 10002; ++i) {
        archive.push_back("Message: " + std::to_string(i));
        archive.push_back("Subject: s" + std::to_string(i));
    }
    settings.FileName = Input("a.txt", archive);
    engine::RunResult result = Run();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
    // The list holds the main page plus 10002 children, 10003 entries in all.
    ASSERT_EQ(result.OutFileList.size(), 10003u);
    // Entry 10000 is child number 9999. The next name grows to five digits rather than wrapping
    // back to Chil0000.
    EXPECT_EQ(result.OutFileList[10000], dir / "Chil9999.htm");
    EXPECT_EQ(result.OutFileList[10001], dir / "Chil10000.htm");
    EXPECT_EQ(PreBlock(Page("Chil0000.htm")), Lines{SubjectLine("Subject: s0")});
    EXPECT_EQ(PreBlock(Page("Chil10001.htm")), Lines{SubjectLine("Subject: s10001")});
    Lines main = Page("out.htm");
    // The last row is sixth from the end, because kTableEnd's three lines and kPageEnd's two
    // follow it.
    EXPECT_EQ(main[main.size() - 6],
              Row(10002, kNoSender, kNoDate, "Chil10001.htm", " s10001"));
}

TEST_F(SplittingTest, ChildPagesOfABareMainPageNameLieBesideIt) {
    // A bare name with no folder is resolved against the working folder during the run.
    settings.OutFile = "out.htm";
    settings.FileName = ArchiveB();
    engine::RunResult result;
    {
        // The working folder is switched to the test folder only inside this block, so Page can
        // still read from dir afterwards.
        ScopedWorkingFolder working(dir.path());
        result = Run();
    }
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
    // The list keeps names as bare as the main page name was given, children included.
    EXPECT_EQ(result.OutFileList, (Lines{"out.htm", "Chil0000.htm"}));
    EXPECT_EQ(PreBlock(Page("Chil0000.htm")), Lines{SubjectLine("Subject: B1")});
}

} // namespace
} // namespace quorvane::testing
