// Mail mode: what a message shows, and how messages become pages, index rows and a thread page.

#include "tests/engine/page_rows.h"
#include "tests/engine/scripted_mail.h"

#include <map>

namespace quorvane::testing {
namespace {

// Drives mail-mode runs through MailTest's scripted mail sources and checks the pages they write.
// The tests cover child pages with a header block and a converted body, index rows, thread pages,
// forwarded messages, hidden addresses, notices and the options handed to the sources. Each test
// sets fields of settings and builds inputs with Mail from scripted items such as Message,
// BodyLine, ForwardBegin/ForwardEnd and Notice. It then calls RunMail and reads pages back by name
// with Page or Between. With AutoSepCheck each message gets a page from Chil0000.htm on and a row
// in out.htm; without it, the messages stand one after another in the main page.
engine::MessageInfo Yamada() {
    // The info gives the sender and date shown in the index row, while the headers list below is
    // what the child page prints as its bold header block, in the same order.
    engine::MessageInfo info = Info("最初の件", "山田 太郎", "2010/03/18 15:21");
    info.headers = {{"From", "山田 太郎 <taro@example.jp>"},
                    {"To", "list@example.jp"},
                    {"Date", "2010/03/18 15:21"},
                    {"Subject", "最初の件"}};
    return info;
}

class MailPagesTest : public MailTest {};

// The body lines are chosen to look like separators and headers: 'From here on' and 'Message:
// hello' stay in the body, the line starting 'Received:' does not appear on the page, '----'
// becomes a rule and the body's Subject line comes out through SubjectLine.
TEST_F(MailPagesTest, EachMessageIsAChildPageWithItsHeaderBlockThenItsBodyThroughTheLineLoop) {
    // Splitting is what gives each message its own Chil page and index row.
    settings.AutoSepCheck = true;
    settings.FileName = Mail("list.mbox", {Message(Yamada()),
                                           BodyLine("Received: looks like a header"),
                                           BodyLine("From here on <b>"),
                                           BodyLine("Message: hello"),
                                           BodyLine("----"),
                                           BodyLine(""),
                                           BodyLine("Subject: a subject line in the body"),
                                           BodyLine("Date: 1999/01/01"),
                                           Message(engine::MessageInfo()),
                                           BodyLine("second")});
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);

    // The body goes through the rules, the skip list and the subject list; nothing in it
    // splits, and what it says does not change the index row.
    EXPECT_EQ(Page("Chil0000.htm"),
              Concat({MailHead("最初の件 - Log"),
                      {"<PRE>", "<B>From:</B> 山田 太郎 &lttaro@example.jp&gt",
                       "<B>To:</B> list@example.jp", "<B>Date:</B> 2010/03/18 15:21",
                       "<B>Subject:</B> 最初の件", "", "From here on &ltb&gt", "Message: hello",
                       "<HR SIZE=2>", "", SubjectLine("Subject: a subject line in the body"),
                       "Date: 1999/01/01", "</PRE>"},
                      kPageEnd}));
    // An empty MessageInfo prints no header lines and no blank separator, so the PRE holds only
    // the body, and its title uses the placeholder subject.
    EXPECT_EQ(Page("Chil0001.htm"),
              Concat({MailHead("[件名なし] - Log"), {"<PRE>", "second", "</PRE>"}, kPageEnd}));
    // Rows count from 1 while child pages count from Chil0000.htm; the Date line in the first body
    // did not replace the row's date.
    EXPECT_EQ(Page("out.htm"),
              Concat({MailHead("Log"),
                      kTableStart,
                      {Row(1, "山田 太郎", "2010/03/18 15:21", "Chil0000.htm", "最初の件"),
                       Row(2, "[差出人なし]", "[日付なし]", "Chil0001.htm", "[件名なし]")},
                      kTableEnd,
                      kPageEnd}));
}

// Header names come from the comma list after trimming, with empty entries dropped and an empty
// list giving none. The message order follows IndexOrder only when splitting; otherwise it falls
// back to Archive, as the last case shows with Date requested.
TEST_F(MailPagesTest, TheRunAsksTheSourcesForTheHeadersOrderAndContentsItsSettingsChoose) {
    using Order = engine::MessageOrder;
    const struct {
        const char* why;
        bool split;
        engine::IndexOrderKind order;
        std::string headers;
        bool save;
        Lines expectedHeaders;
        Order expectedOrder;
    } cases[] = {
        {"the defaults", true, engine::IndexOrderKind::Archive, "From,To,Cc,Date,Subject", true,
         {"From", "To", "Cc", "Date", "Subject"}, Order::Archive},
        {"names trimmed, empty ones dropped", true, engine::IndexOrderKind::Date,
         " From ,, subject ,", false, {"From", "subject"}, Order::Date},
        {"newest first", true, engine::IndexOrderKind::DateDescending, "", true, {},
         Order::DateDescending},
        {"no index: archive order", false, engine::IndexOrderKind::Date, "Date", true, {"Date"},
         Order::Archive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        settings.AutoSepCheck = c.split;
        settings.IndexOrder = c.order;
        settings.MailHeaders = c.headers;
        settings.SaveAttachments = c.save;
        settings.FileName = Mail("a.mbox", {Message("a")});
        // Cleared for each case, so the single open recorded afterwards belongs to this run.
        sources.mailOpens.clear();
        ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
        ASSERT_EQ(sources.mailOpens.size(), 1u);
        const engine::TextOptions& options = sources.mailOpens[0];
        EXPECT_TRUE(options.mail);
        EXPECT_EQ(options.mailHeaders, c.expectedHeaders);
        EXPECT_EQ(options.order, c.expectedOrder);
        EXPECT_EQ(options.attachmentContents, c.save);
        // No case hands the sources a message marker, whatever the split setting.
        EXPECT_TRUE(options.messageMarker.empty());
    }
}

// With SepCheckText cleared the messages still split, so mail mode needs no marker text; the empty
// sender and date captions fall back to 差出人 and 日付, while the set subject caption 題 is used.
TEST_F(MailPagesTest, EmptyCaptionsNameTheirColumnsAndTheSplitMarkerIsNotNeeded) {
    settings.AutoSepCheck = true;
    settings.SepCheckText.clear();
    settings.SendNameTitle.clear();
    settings.DateTitle.clear();
    settings.SubjectTitle = "題";
    settings.FileName = Mail("a.mbox", {Message("一", "a", "d1"), Message("二", "b", "d2")});
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    // Element 9 of out.htm is the caption row and element 11 the second row, so these checks
    // depend on the number of head lines before the table.
    EXPECT_EQ(Page("out.htm")[9], "<TR><TD><CENTER> No. </CENTER></TD><TD><CENTER>差出人</CENTER>"
                                  "</TD><TD><CENTER>日付</CENTER></TD><TD><CENTER>題</CENTER>"
                                  "</TD></TR>");
    EXPECT_EQ(Page("out.htm")[11], Row(2, "b", "d2", "Chil0001.htm", "二"));
}

TEST_F(MailPagesTest, JoinedInputsAreOneArchiveWithARuleBeforeEachMessage) {
    // Three .eml files without a "From " line among them, and no title: the main page is
    // called after the first.
    settings.Title.clear();
    // FileList with the default joining: the three inputs become one archive, and the sources are
    // opened once for all of them.
    settings.FileList = {Mail("a.eml", {Message("one", "A", "d1"), BodyLine("1")}),
                         Mail("b.eml", {Message("two")}),
                         Mail("c.eml", {Message(Info("")), BodyLine("3")})};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);

    // Each message is set off by a NOSHADE rule before its PRE. Only the headers a message has are
    // printed, so 'two' shows a Subject alone, and c.eml's empty Info leaves its body with no
    // header block or blank line.
    EXPECT_EQ(Page("out.htm"),
              Concat({MailHead("a.eml"),
                      {"<HR NOSHADE SIZE=2>", "<PRE>", "<B>From:</B> A", "<B>Date:</B> d1",
                       "<B>Subject:</B> one", "", "1", "</PRE>"},
                      {"<HR NOSHADE SIZE=2>", "<PRE>", "<B>Subject:</B> two", "</PRE>"},
                      {"<HR NOSHADE SIZE=2>", "<PRE>", "3", "</PRE>"},
                      kPageEnd}));
    // Progress runs in four steps for three inputs: the first two inputs are shown before step 2,
    // the third before step 3, and step 4 follows with none left. After EndRun the host beeps and
    // opens the editor on the main page.
    EXPECT_EQ(host.calls,
              (Lines{"BeginRun", "SetFileProgress 1/4", "ShowInputFile " + settings.FileList[0],
                     "ShowInputFile " + settings.FileList[1], "SetFileProgress 2/4",
                     "ShowInputFile " + settings.FileList[2], "SetFileProgress 3/4",
                     "SetFileProgress 4/4", "EndRun", "Beep Default",
                     "StartHTMLEditor " + settings.OutFile}));
    EXPECT_EQ(host.lastLineMaximum, 3);
    EXPECT_EQ(host.lastLineValue, 3);
    EXPECT_EQ(sources.mailOpens.size(), 1u);
}

// Three split .eml inputs share one numbering (Chil0000 to Chil0002), one index and one thread
// page.
TEST_F(MailPagesTest, SplitEmlFilesShareOneIndexAndOneThreadPage) {
    settings.AutoSepCheck = true;
    settings.ThreadIndex = true;
    settings.FileList = {Mail("a.eml", {Message("one", "A", "d1")}),
                         Mail("b.eml", {Message("two", "B")}),
                         Mail("c.eml", {Message("")})};
    engine::RunResult result = RunMail();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);

    EXPECT_EQ(Between("out.htm", "<UL>", "</UL>"),
              (Lines{"<UL>", "<TABLE BORDER=\"2\" CELLPADDING=\"2\">", kTableStart[3],
                     Row(1, "A", "d1", "Chil0000.htm", "one"),
                     Row(2, "B", "[日付なし]", "Chil0001.htm", "two"),
                     Row(3, "[差出人なし]", "[日付なし]", "Chil0002.htm", "[件名なし]"),
                     "</TABLE>", "</UL>"}));
    // The thread page leaves out a missing sender where the index row prints [差出人なし], so the third
    // item reads only subject and date.
    EXPECT_EQ(Between("out-threads.htm", "<UL>", "</UL>"),
              (Lines{"<UL>", "<LI><A HREF=\"Chil0000.htm\">one</A> / A / d1",
                     "<LI><A HREF=\"Chil0001.htm\">two</A> / B / [日付なし]",
                     "<LI><A HREF=\"Chil0002.htm\">[件名なし]</A> / [日付なし]", "</UL>"}));
    // The thread page is titled with the run's title alone, with no subject in front as the child
    // pages have.
    EXPECT_EQ(Page("out-threads.htm")[4], "<TITLE>Log</TITLE>");
    // Five outputs: three child pages, the index and the thread page.
    EXPECT_EQ(result.OutFileList.size(), 5u);
}

// FileAddCheck off gives index mode: each input is opened on its own, giving two opens, and is
// written to a page named after it (a.eml to a.htm), while out.htm gets a row from each input's
// first message.
TEST_F(MailPagesTest, IndexModeGivesEachFileAPageListedByItsFirstMessage) {
    settings.FileAddCheck = false;
    settings.Title.clear();
    settings.FileList = {Mail("a.eml", {Message("one", "A", "d1"), BodyLine("1")}),
                         Mail("b.mbox", {Message("two", "B", "d2"), Message("three")})};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);

    EXPECT_EQ(sources.mailOpens.size(), 2u);
    EXPECT_EQ(Page("a.htm"),
              Concat({MailHead("a.eml"),
                      {"<HR NOSHADE SIZE=2>", "<PRE>", "<B>From:</B> A", "<B>Date:</B> d1",
                       "<B>Subject:</B> one", "", "1", "</PRE>"},
                      kPageEnd}));
    Lines main = Page("out.htm");
    // With the title cleared, the main page is named after the first input, and each input page
    // after its own file.
    EXPECT_EQ(main[4], "<TITLE>a.eml</TITLE>");
    EXPECT_TRUE(Holds(main, Row(1, "A", "d1", "a.htm", "one")));
    EXPECT_TRUE(Holds(main, Row(2, "B", "d2", "b.htm", "two")));
    EXPECT_EQ(Page("b.htm")[4], "<TITLE>b.mbox</TITLE>");
}

TEST_F(MailPagesTest, IndexOrderNumbersTheRowsAndLeadsTheLinksAndTheThreadPage) {
    settings.AutoSepCheck = true;
    settings.NavLinks = true;
    settings.ThreadIndex = true;
    // Newest first puts the reply (time 300), middle (200) and old (100) in that order and the
    // undated message last, so Chil0000 is 'Re: old' and Chil0003 is 'undated'.
    settings.IndexOrder = engine::IndexOrderKind::DateDescending;
    engine::MessageInfo reply = Info("Re: old");
    reply.inReplyTo = "old@x";
    reply.hasTime = true;
    reply.time = 300;
    // The id lets the reply's inReplyTo name this message; the order comes from the times, yet
    // every row still shows [日付なし].
    MailItem first = DatedMessage("old", 100);
    first.message.messageId = "old@x";
    settings.FileName = Mail("a.mbox", {Message("undated"), first, DatedMessage("middle", 200),
                                        Message(reply)});
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);

    // Newest first, the undated message last: the pages are written, numbered and linked in
    // that order.
    Lines main = Page("out.htm");
    const Lines subjects = {"Re: old", "middle", "old", "undated"};
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const std::string child = "Chil000" + std::to_string(i) + ".htm";
        std::string row = Row(static_cast<int>(i + 1), "[差出人なし]", "[日付なし]", child,
                              subjects[i]);
        // Each row carries an ID c0, c1, … by its place; substr(4) drops the first four characters
        // of Row's text so that the ID-carrying tag stands in their place.
        EXPECT_TRUE(Holds(main, "<TR ID=\"c" + std::to_string(i) + "\">" + row.substr(4)))
            << row;
        EXPECT_EQ(Page(child)[4], "<TITLE>" + subjects[i] + " - Log</TITLE>");
    }
    const std::string links =
        "<P><A HREF=\"Chil0000.htm\">前へ</A> | <A HREF=\"out.htm#c1\">目次</A> | "
        "<A HREF=\"Chil0002.htm\">次へ</A> | <A HREF=\"out-threads.htm\">スレッド</A></P>";
    // Element 6 of the second child page: its previous and next links are its neighbours in date
    // order, and the index link points at its own row anchor, c1.
    EXPECT_EQ(Page("Chil0001.htm")[6], links);
    // Threads by their first message in the index's order: the reply came first, and goes
    // under its parent, met later.
    EXPECT_EQ(Between("out-threads.htm", "<UL>", "</UL>"),
              (Lines{"<UL>", "<LI><A HREF=\"Chil0001.htm\">middle</A> / [日付なし]",
                     "<LI><A HREF=\"Chil0002.htm\">old</A> / [日付なし]", "<UL>",
                     "<LI><A HREF=\"Chil0000.htm\">Re: old</A> / [日付なし]", "</UL>",
                     "<LI><A HREF=\"Chil0003.htm\">undated</A> / [日付なし]", "</UL>"}));
}

// The same chain of forwards is checked in both page forms. Classic keeps one PRE and prefixes
// each forwarded line with one '&gt ' per level; Html5 closes the PRE and opens a nested forward
// div with its own headers div.
TEST_F(MailPagesTest, ForwardedMessagesAreSetOffInEitherForm) {
    settings.AutoSepCheck = true;
    // Forward C has an empty subject, so it prints only From. Its header block still ends in a
    // blank line, so the two '&gt &gt ' lines are that blank and the body's empty line.
    const std::vector<MailItem> mail = {
        Message("outer", "A"), BodyLine("see below"), ForwardBegin(Info("fwd", "B")),
        BodyLine("inner <1>"),  BodyLine("----"),      ForwardBegin(Info("", "C")),
        BodyLine(""),           BodyLine("innermost"), ForwardEnd(),
        ForwardEnd(),           BodyLine("after")};
    settings.FileName = Mail("a.mbox", mail);

    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    // '----' inside a forward becomes a rule that keeps the quote prefix; 'after' follows both
    // ForwardEnd items and carries no prefix.
    EXPECT_EQ(Between("Chil0000.htm", "<PRE>", "</PRE>"),
              (Lines{"<PRE>", "<B>From:</B> A", "<B>Subject:</B> outer", "", "see below",
                     "&gt <B>From:</B> B", "&gt <B>Subject:</B> fwd", "&gt ", "&gt inner &lt1&gt",
                     "&gt <HR SIZE=2>", "&gt &gt <B>From:</B> C", "&gt &gt ", "&gt &gt ",
                     "&gt &gt innermost", "after", "</PRE>"}));

    settings.PageForm = engine::PageFormKind::Html5;
    host.answers = {true};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    // Html5 opens a new PRE for the body after each headers div and after a closed forward, so
    // 'after' gets a PRE of its own.
    EXPECT_EQ(Between("Chil0000.htm", "<div class=\"headers\">", "</PRE>"),
              (Lines{"<div class=\"headers\">", "<b>From:</b> A<br>", "<b>Subject:</b> outer<br>",
                     "</div>", "<PRE>", "see below", "</PRE>", "<div class=\"forward\">",
                     "<div class=\"headers\">", "<b>From:</b> B<br>", "<b>Subject:</b> fwd<br>",
                     "</div>", "<PRE>", "inner &lt1&gt", "<HR SIZE=2>", "</PRE>",
                     "<div class=\"forward\">", "<div class=\"headers\">", "<b>From:</b> C<br>",
                     "</div>", "<PRE>", "", "innermost", "</PRE>", "</div>", "</div>", "<PRE>",
                     "after", "</PRE>"}));
}

// Depth is capped at kShown: a line k forwards deep carries min(k, 16) prefixes or forward divs,
// so 'in 17' and 'in 18' sit at 16, like 'in 16'.
TEST_F(MailPagesTest, ForwardsNestedPastTheShownDepthCloseEachLevelWhereItEnds) {
    // 18 messages one in another, with a line at each depth on the way in and on the way out.
    constexpr int kDeepest = 18;
    constexpr int kShown = 16;
    std::vector<MailItem> mail = {Message("outer"), BodyLine("in 0")};
    // Each level opens with a forward followed by its 'in k' line; the closing loop runs backwards
    // so that 'out k' comes just before its own level ends.
    for (int k = 1; k <= kDeepest; ++k) {
        mail.push_back(ForwardBegin(Info("f" + std::to_string(k))));
        mail.push_back(BodyLine("in " + std::to_string(k)));
    }
    for (int k = kDeepest; k >= 1; --k) {
        mail.push_back(BodyLine("out " + std::to_string(k)));
        mail.push_back(ForwardEnd());
    }
    mail.push_back(BodyLine("out 0"));
    settings.AutoSepCheck = true;
    settings.FileName = Mail("a.mbox", mail);

    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    const Lines classic = Page("Chil0000.htm");
    for (int k = 0; k <= kDeepest; ++k) {
        SCOPED_TRACE("classic, depth " + std::to_string(k));
        std::string quote;
        for (int level = 0; level < std::min(k, kShown); ++level)
            quote += "&gt ";
        EXPECT_TRUE(Holds(classic, quote + "in " + std::to_string(k)));
        EXPECT_TRUE(Holds(classic, quote + "out " + std::to_string(k)));
    }

    settings.PageForm = engine::PageFormKind::Html5;
    host.answers = {true};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    // Each line stands inside as many forward blocks as its depth shows, and every block that
    // opens closes.
    std::vector<bool> open; // the blocks open at a line, true for a forward block
    // Headers divs push false, so only forward divs count toward a line's depth; a close with
    // nothing open is reported as a failure.
    std::map<std::string, int> depthOf;
    for (const std::string& line : Page("Chil0000.htm")) {
        if (line.starts_with("<div"))
            open.push_back(line == "<div class=\"forward\">");
        else if (line == "</div>" && !open.empty())
            open.pop_back();
        else if (line == "</div>")
            ADD_FAILURE() << "a block closes that never opened";
        else if (line.starts_with("in ") || line.starts_with("out "))
            depthOf[line] = static_cast<int>(std::count(open.begin(), open.end(), true));
    }
    // Every div that opened, including those past the shown depth, has closed by the end of the
    // page.
    EXPECT_TRUE(open.empty());
    for (int k = 0; k <= kDeepest; ++k) {
        SCOPED_TRACE("HTML5, depth " + std::to_string(k));
        EXPECT_EQ(depthOf["in " + std::to_string(k)], std::min(k, kShown));
        EXPECT_EQ(depthOf["out " + std::to_string(k)], std::min(k, kShown));
    }
}

TEST_F(MailPagesTest, NoticesStandInThePageAndAreToldToTheHost) {
    for (engine::PageEncoding encoding : {engine::PageEncoding::ShiftJis,
                                          engine::PageEncoding::Utf8}) {
        // In both encodings the notice is written into the page escaped and handed to the host
        // unescaped, after the name of the input it came from.
        SCOPED_TRACE(encoding == engine::PageEncoding::Utf8 ? "UTF-8" : "Shift_JIS");
        settings.PageCode = encoding;
        settings.FileList = {Mail("a.mbox", {Message("a")}),
                             Mail("b.mbox", {Message("b"), BodyLine("text"),
                                             Notice("[表示できない部分 <x>]")})};
        // The host is replaced on each pass so that its warnings hold only this run's.
        host = RecordingHost();
        ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
        EXPECT_TRUE(Holds(Page("out.htm"), "[表示できない部分 &ltx&gt]"));
        EXPECT_EQ(host.warnings,
                  Lines{settings.FileList[1] + ": [表示できない部分 <x>]"});
    }
}

// With HideAddresses each address keeps its local part and loses its domain to '…' in the title,
// headers, body, index row and thread page. A URL holding an '@' is cut the same way and left
// unlinked, while a plain URL is still linked by TextLinks.
TEST_F(MailPagesTest, HiddenAddressesLoseTheirDomainEverywhereAndAreNeverLinked) {
    settings.AutoSepCheck = true;
    settings.ThreadIndex = true;
    settings.TextLinks = true;
    settings.HideAddresses = true;
    engine::MessageInfo info = Info("for taro@example.jp", "hanako@example.co.jp");
    info.headers = {{"From", "Hanako <hanako@example.co.jp>"}};
    settings.FileName =
        Mail("a.mbox", {Message(info),
                        BodyLine("write to taro@example.jp or see http://example.jp/a"),
                        BodyLine("http://user@example.jp/x")});
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);

    Lines child = Page("Chil0000.htm");
    EXPECT_EQ(child[4], "<TITLE>for taro@… - Log</TITLE>");
    EXPECT_EQ(Between("Chil0000.htm", "<PRE>", "</PRE>"),
              (Lines{"<PRE>", "<B>From:</B> Hanako &lthanako@…&gt", "",
                     "write to taro@… or see <A HREF=\"http://example.jp/a\">http://example.jp/a</A>",
                     "http://user@…/x", "</PRE>"}));
    EXPECT_TRUE(Holds(Page("out.htm"), Row(1, "hanako@…", "[日付なし]", "Chil0000.htm",
                                           "for taro@…")));
    EXPECT_TRUE(Holds(Page("out-threads.htm"),
                      "<LI><A HREF=\"Chil0000.htm\">for taro@…</A> / hanako@… / [日付なし]"));

    // Shown as they are without the setting, and the index is not the text: no link there.
    settings.HideAddresses = false;
    host.answers = {true};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    EXPECT_TRUE(Holds(Page("out.htm"), Row(1, "hanako@example.co.jp", "[日付なし]",
                                           "Chil0000.htm", "for taro@example.jp")));
}

// Html5 child pages use lower-case tags, a title made of the escaped subject followed by the run
// title, and a style line. The title 'A & B' appears as set on both the child page and the main
// page.
TEST_F(MailPagesTest, Html5MailPagesGetTheirStyleAndATitlePerMessage) {
    settings.AutoSepCheck = true;
    settings.PageForm = engine::PageFormKind::Html5;
    settings.PageCode = engine::PageEncoding::Utf8;
    settings.Title = "A & B";
    settings.FileName = Mail("a.mbox", {Message("<件名>", "x")});
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);

    Lines child = Page("Chil0000.htm");
    EXPECT_TRUE(Holds(child, "<title>&lt件名&gt - A & B</title>"));
    EXPECT_TRUE(Holds(child, "div.index td:nth-child(2) { white-space: normal; min-width: 6em; }"));
    EXPECT_TRUE(Holds(child, "<b>Subject:</b> &lt件名&gt<br>"));
    EXPECT_TRUE(Holds(Page("out.htm"), "<title>A & B</title>"));
}

TEST_F(MailPagesTest, LinesBeforeAnyMessageAreConvertedAsATextIs) {
    // A source that finds no message in an input gives its lines as they stand.
    settings.AutoSepCheck = true;
    // Neither the bare text nor 'Message: x' splits the input, so the result is one out.htm with a
    // single PRE.
    settings.FileName = Mail("notes.txt", {BodyLine("a <note>"), BodyLine("Message: x")});
    engine::RunResult result = RunMail();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("out.htm"),
              Concat({MailHead("Log"), {"<PRE>", "a &ltnote&gt", "Message: x", "</PRE>"},
                      kPageEnd}));
    // No message was found, so no child pages are made and the only output is the main page.
    EXPECT_EQ(result.OutFileList.size(), 1u);
}

// An existing Chil0001.htm that the run does not replace stops the archive after Chil0000. The
// file keeps its bytes, cutShort names the input, the index keeps the row already written and no
// later page is made, yet the run succeeds.
TEST_F(MailPagesTest, ARefusedChildPageEndsTheArchiveThere) {
    settings.AutoSepCheck = true;
    WriteBytes(dir / "Chil0001.htm", "keep");
    settings.FileName = Mail("a.mbox", {Message("one"), Message("two"), Message("three")});
    engine::RunResult result = RunMail();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(ReadBytes(dir / "Chil0001.htm"), "keep");
    ASSERT_EQ(result.cutShort.size(), 1u);
    EXPECT_EQ(result.cutShort[0].input, settings.FileName);
    EXPECT_TRUE(Holds(Page("out.htm"), Row(1, "[差出人なし]", "[日付なし]", "Chil0000.htm",
                                           "one")));
    EXPECT_FALSE(std::filesystem::exists(dir / "Chil0002.htm"));
}

TEST_F(MailPagesTest, AnInputTheSourcesCannotReadFailsTheRun) {
    // Input rather than Mail gives b.mbox no scripted messages; the single host error names that
    // file, and the run fails even though a.mbox could be read.
    settings.FileList = {Mail("a.mbox", {Message("a")}), Input("b.mbox", {"not scripted"})};
    EXPECT_EQ(RunMail().outcome, engine::RunOutcome::Failed);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("b.mbox"), std::string::npos) << host.errors[0];
}

} // namespace
} // namespace quorvane::testing
