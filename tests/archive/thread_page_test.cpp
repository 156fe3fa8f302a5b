// A split mail archive, read through the decoding library, gets a thread page beside its index.

#include "archive/archive_layout.h"
#include "sources/file_text_sources.h"
#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

// Five messages: a thread of three (the last naming its parent in References only), a reply
// to a message the archive lacks, and a message of its own whose headers need escaping.
constexpr std::string_view kArchive =
    "From a@example.jp Mon Jan  1 09:00:00 2024\n"
    "Message-ID: <m1@example.jp>\n"
    "From: =?UTF-8?B?5bGx55SwIOWkqumDjg==?= <taro@example.jp>\n"
    "Subject: =?UTF-8?B?5Lya6K2w44Gu5Lu2?=\n"
    "Date: Mon, 1 Jan 2024 09:00:00 +0900\n"
    "\n"
    "first\n"
    "\n"
    "From b@example.jp Mon Jan  1 10:00:00 2024\n"
    "Message-ID: <m2@example.jp>\n"
    "In-Reply-To: <m1@example.jp>\n"
    "From: hanako@example.jp\n"
    "Subject: Re: =?UTF-8?B?5Lya6K2w44Gu5Lu2?=\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0900\n"
    "\n"
    "second\n"
    "\n"
    "From c@example.jp Mon Jan  1 11:00:00 2024\n"
    "Message-ID: <m3@example.jp>\n"
    "In-Reply-To: <gone@example.jp>\n"
    "From: jiro@example.jp\n"
    "Subject: Re: lost\n"
    "\n"
    "third\n"
    "\n"
    "From d@example.jp Mon Jan  1 12:00:00 2024\n"
    "Message-ID: <m4@example.jp>\n"
    "References: <m1@example.jp>\n"
    "  <m2@example.jp>\n"
    "From: taro@example.jp\n"
    "Subject: Re: Re: =?UTF-8?B?5Lya6K2w44Gu5Lu2?=\n"
    "\n"
    "fourth\n"
    "\n"
    "From e@example.jp Mon Jan  1 13:00:00 2024\n"
    "Message-ID: <m5@example.jp>\n"
    "From: \"<b>\" <e@example.jp>\n"
    "\n"
    "no subject\n";

// Runs mail mode over an mbox file on disk, read by FileTextSources and laid out by ArchiveLayout,
// and checks the thread page written beside the split index. The fixture writes kArchive to
// list.mbox and turns on mail, splitting, the thread index and navigation links; a test may
// rewrite the file or settings before it calls RunWithMail. Expected pages are built from
// MailHead, which is Head with a Shift_JIS charset line added, and kPageEnd.
class ThreadPageTest : public EngineTest {
protected:
    ThreadPageTest() {
        settings.MailMode = true;
        settings.AutoSepCheck = true;
        settings.ThreadIndex = true;
        settings.NavLinks = true;
        settings.Title = "Archive";
        settings.FileName = dir / "list.mbox";
        WriteBytes(settings.FileName, kArchive);
    }

    // Unlike the scripted tests, the run is given sources that read the file itself and this
    // layout for mail.
    engine::RunResult RunWithMail() {
        engine::RunEnvironment environment;
        environment.sources = &sources;
        environment.mail = &mailLayout;
        return Run(environment);
    }

    // The head of a mail page: mail pages always declare their charset.
    static Lines MailHead(const std::string& title = "") {
        Lines head = Head(title);
        // Inserted at position 3, so element MailHead().size() of a child page is its first line
        // after the head.
        head.insert(head.begin() + 3,
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">");
        return head;
    }

    sources::FileTextSources sources;
    archive::ArchiveLayout mailLayout;
};

// m2 goes under m1 and m4 under m2 by its last References id. m3 stands alone since its parent is
// gone, and m5 stands alone with its sender escaped to &ltb&gt. Messages without a Date show
// [日付なし].
TEST_F(ThreadPageTest, MessagesAreListedByThreadAndLinkedBothWays) {
    engine::RunResult result = RunWithMail();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
    // The thread page is the last file written.
    EXPECT_EQ(result.OutFileList.back(), dir / "out-threads.htm");

    // Each message is named by its subject, sender and date as its index row shows them.
    EXPECT_EQ(Page("out-threads.htm"),
              Concat({MailHead("Archive"),
                      {"<P><A HREF=\"out.htm\">目次</A></P>",
                       "<H2>スレッド</H2>",
                       "<UL>",
                       "<LI><A HREF=\"Chil0000.htm\">会議の件</A> / 山田 太郎 / 2024/01/01 09:00",
                       "<UL>",
                       "<LI><A HREF=\"Chil0001.htm\">Re: 会議の件</A> / hanako@example.jp / "
                       "2024/01/01 10:00",
                       "<UL>",
                       "<LI><A HREF=\"Chil0003.htm\">Re: Re: 会議の件</A> / taro@example.jp / "
                       "[日付なし]",
                       "</UL>",
                       "</UL>",
                       "<LI><A HREF=\"Chil0002.htm\">Re: lost</A> / jiro@example.jp / [日付なし]",
                       "<LI><A HREF=\"Chil0004.htm\">[件名なし]</A> / &ltb&gt / [日付なし]",
                       "</UL>"},
                      kPageEnd}));

    // The index links the thread page above its table; each child page links it too.
    Lines main = Page("out.htm");
    // The thread link is the line right after kIndexRule, above the table.
    auto table = std::find(main.begin(), main.end(), kIndexRule);
    ASSERT_NE(table, main.end());
    EXPECT_EQ(*(table + 1), "<P><A HREF=\"out-threads.htm\">スレッド</A></P>");
    Lines child = Page("Chil0001.htm");
    ASSERT_GT(child.size(), MailHead().size());
    // On Chil0001 the links name its neighbours Chil0000 and Chil0002, its index row anchor c1 and
    // the thread page.
    EXPECT_EQ(child[MailHead().size()],
              "<P><A HREF=\"Chil0000.htm\">前へ</A> | <A HREF=\"out.htm#c1\">目次</A> | <A "
              "HREF=\"Chil0002.htm\">次へ</A> | <A HREF=\"out-threads.htm\">スレッド</A></P>");
}

// Message i replies to i-1 and so lies i-1 levels down. Lists nest only sixteen levels, so r17 to
// r20 all stand at depth 17 (the outer list plus sixteen), and none is dropped.
TEST_F(ThreadPageTest, SubjectsAreEscapedAndADeepThreadNestsSixteenLevels) {
    // Twenty messages, each replying to the one before; the first subject holds markup.
    std::string archive;
    for (int i = 1; i <= 20; ++i) {
        archive += "From a@example.jp Mon Jan  1 09:00:00 2024\n"
                   "Message-ID: <m" + std::to_string(i) + "@example.jp>\n";
        if (i > 1)
            archive += "In-Reply-To: <m" + std::to_string(i - 1) + "@example.jp>\n";
        archive += "From: a@example.jp\nSubject: " +
                   (i == 1 ? std::string("a <b> c") : "r" + std::to_string(i)) + "\n\nbody\n\n";
    }
    WriteBytes(settings.FileName, archive);
    ASSERT_EQ(RunWithMail().outcome, engine::RunOutcome::Succeeded);

    Lines page = Page("out-threads.htm");
    std::size_t depth = 0;
    std::size_t deepest = 0;
    Lines items;
    for (const std::string& line : page) {
        // depth counts the UL lists open at each line and must end at 0.
        depth += line == "<UL>" ? 1 : 0;
        depth -= line == "</UL>" ? 1 : 0;
        deepest = std::max(deepest, depth);
        // A starts-with test; the item is cut before ' / ' to keep only its link and subject.
        if (line.rfind("<LI>", 0) == 0)
            items.push_back(std::to_string(depth) + " " + line.substr(0, line.find(" / ")));
    }
    EXPECT_EQ(depth, 0u);
    EXPECT_EQ(deepest, 17u) << "the outer list and sixteen levels of replies";
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items[0], "1 <LI><A HREF=\"Chil0000.htm\">a &ltb&gt c</A>");
    EXPECT_EQ(items[16], "17 <LI><A HREF=\"Chil0016.htm\">r17</A>");
    EXPECT_EQ(items[19], "17 <LI><A HREF=\"Chil0019.htm\">r20</A>") << "deeper replies stay";
}

// The input has the name the thread page would take. The run leaves the input unchanged and writes
// out-threads-2.htm instead, which the child pages link to.
TEST_F(ThreadPageTest, ANameTheRunReadsIsPassedOver) {
    settings.FileName = dir / "out-threads.htm";
    WriteBytes(settings.FileName, kArchive);
    engine::RunResult result = RunWithMail();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(ReadBytes(settings.FileName), kArchive);
    EXPECT_EQ(result.OutFileList.back(), dir / "out-threads-2.htm");
    Lines child = Page("Chil0000.htm");
    ASSERT_GT(child.size(), MailHead().size());
    EXPECT_NE(child[MailHead().size()].find("<A HREF=\"out-threads-2.htm\">"), std::string::npos);
}

TEST_F(ThreadPageTest, WithoutMailOrSplittingNothingMoreIsWritten) {
    // ThreadIndex stays on from the fixture. Mail without splitting writes only out.htm, and
    // splitting without mail cuts the text at each 'From ' line into six files; neither makes a
    // thread page or mentions one in the index.
    for (bool mail : {false, true}) {
        SCOPED_TRACE(mail ? "mail, no splitting" : "splitting, no mail");
        settings.MailMode = mail;
        settings.AutoSepCheck = !mail;
        settings.SepCheckText = mail ? "Message:" : "From "; // splits the text at each message
        engine::RunResult result = RunWithMail();
        ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
        EXPECT_EQ(result.OutFileList.size(), mail ? 1u : 6u);
        EXPECT_FALSE(std::filesystem::exists(dir / "out-threads.htm"));
        Lines main = Page("out.htm");
        EXPECT_EQ(std::count_if(main.begin(), main.end(),
                                [](const std::string& line) {
                                    return line.find("threads") != std::string::npos;
                                }),
                  0);
    }
}

} // namespace
} // namespace quorvane::testing
