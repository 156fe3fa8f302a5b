/*
 * Tests how a conversion run reports each listed page's shown text and index row to the
 * PageTextListener set in its RunEnvironment. RecordingListener turns every callback into one log
 * string and decodes Shift_JIS text to UTF-8, so expectations are written in UTF-8. The tests
 * check the order of the log: begin, the page's texts, then end with the row's subject, sender and
 * date, and one finish naming the main page after the last page. Other tests check where the
 * listener's additions land in the written pages, that a failing Finish fails the run and leaves
 * the old main page in place, and that mail runs report headers, attachments and notices with
 * addresses hidden.
 */
#include "engine/files/page_paths.h"
#include "engine/interfaces/page_text_listener.h"
#include "engine/texts/cp932.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/scripted_mail.h"

#include <cerrno>

namespace quorvane::testing {
namespace {

// Logs what the run tells it, one string per call, texts in UTF-8.
class RecordingListener : public engine::PageTextListener {
public:
    // When no additions are given they stay empty, and Additions hands back the same set for every
    // page.
    explicit RecordingListener(engine::PageEncoding encoding, engine::PageAdditions additions = {})
        : encoding_(encoding), additions_(std::move(additions)) {}

    // The page name is ignored, so every page of the run gets identical additions.
    engine::PageAdditions Additions(const std::string&) override { return additions_; }
    void BeginPage(std::string_view name) override { log.push_back("begin " + std::string(name)); }
    void AddText(std::string_view text) override { log.push_back("text " + Utf8(text)); }
    // The name is logged as it stands and the three row fields are decoded; an empty field shows
    // as nothing between the bars, as in "[second||]".
    void EndPage(const engine::ListedPage& row) override {
        log.push_back("end " + row.name + " [" + Utf8(row.subject) + "|" + Utf8(row.sender) + "|" +
                      Utf8(row.date) + "]");
    }
    void DropPage() override { log.push_back("drop"); }
    // Logs the main page's name without its folder, reports a path beside the main page as the
    // failed one, and returns finishError. A result of 0 lets the run succeed, and a nonzero
    // result such as ENOSPC makes it fail.
    int Finish(engine::PageFiles&, const std::string& mainPage, std::string& failedPath) override {
        log.push_back("finish " + std::string(engine::NameOf(mainPage)));
        // failedPath is filled even when finishError is 0, so a run must look only at the returned
        // code.
        failedPath = mainPage + ".search";
        return finishError;
    }

    Lines log;
    int finishError = 0;

private:
    // In Shift_JIS mode the bytes are decoded from CP932; for any other encoding they pass through
    // unchanged, on the assumption that they are UTF-8 already.
    std::string Utf8(std::string_view text) const {
        return encoding_ == engine::PageEncoding::ShiftJis ? engine::DecodeCp932(text)
                                                           : std::string(text);
    }
    engine::PageEncoding encoding_;
    engine::PageAdditions additions_;
};

// Each addition is a distinct HTML comment, so a test can find the line where each one lands in a
// written page.
engine::PageAdditions MarkedAdditions() {
    engine::PageAdditions a;
    a.indexLine = "<!--index-->";
    a.navigationStart = "<!--start-->";
    a.navigationItem = "<!--item-->";
    a.navigationEnd = "<!--end-->";
    a.listedPageEnd = "<!--listed-->";
    return a;
}

class PageTextsTest : public EngineTest {
protected:
    // The listener decodes Shift_JIS, while the mail fixture below sets PageCode to UTF-8 and
    // decodes nothing. AutoSepCheck turns on splitting at marker lines, which is what produces
    // child pages and an index.
    PageTextsTest() : listener(engine::PageEncoding::ShiftJis) {
        settings.AutoSepCheck = true;
        environment.pageTexts = &listener;
    }
    RecordingListener listener;
    engine::RunEnvironment environment;
};

// Marker lines are dropped (SepLineDel), so a page without a subject is listed by its first line.
TEST_F(PageTextsTest, SplitTextTellsEachChildPageItsShownLinesAndRow) {
    // The intro before the first marker is never told, and neither are the Received line or the
    // "----" line. The empty line and the whitespace-only line both arrive as empty texts, and
    // "<b>" arrives unescaped.
    settings.FileList = {Input("a.txt", {"intro before the first marker", "Message: 1",
                                         "Subject: 最初", "Received: skipped", "To: 山田", "",
                                         "a <b> line", "  ", "Message: 2", "----", "second"})};
    ASSERT_EQ(Run(environment).outcome, engine::RunOutcome::Succeeded);
    // Row fields keep the blank after the colon: " 最初" comes from the Subject line and the sender
    // " 山田" from the To line. The second child has no subject, so it is listed by its first told
    // line, "second". The main page is never begun; it only appears once, in finish.
    EXPECT_EQ(listener.log,
              (Lines{"begin Chil0000.htm", "text Subject: 最初", "text To: 山田", "text ",
                     "text a <b> line", "text ", "end Chil0000.htm [ 最初| 山田|]", "begin Chil0001.htm", "text second",
                     "end Chil0001.htm [second||]", "finish out.htm"}));
}

// With FileAddCheck false, each input gets its own page named after it. Those pages are told
// before the child pages split from them, and two.htm holds only the line before its marker.
TEST_F(PageTextsTest, IndexModeListsFilePagesAndTheChildPagesOfASplitOne) {
    settings.FileAddCheck = false;
    settings.FileList = {Input("one.txt", {"Subject: plain", "text"}),
                         Input("two.txt", {"before", "Message: x", "inside"})};
    ASSERT_EQ(Run(environment).outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(listener.log,
              (Lines{"begin one.htm", "text Subject: plain", "text text", "end one.htm [ plain||]",
                     "begin two.htm", "text before", "end two.htm [before||]", "begin Chil0000.htm",
                     "text inside", "end Chil0000.htm [inside||]", "finish out.htm"}));
}

// With AutoSepCheck off no index is built, so the listener gets no call at all, not even Finish.
TEST_F(PageTextsTest, WithoutAnIndexNothingIsListed) {
    settings.AutoSepCheck = false;
    settings.FileList = {Input("a.txt", {"Message: 1", "text"})};
    ASSERT_EQ(Run(environment).outcome, engine::RunOutcome::Succeeded);
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(PageTextsTest, AdditionsStandInTheIndexTheLinksAndAtTheEndOfListedPages) {
    RecordingListener marked(engine::PageEncoding::ShiftJis, MarkedAdditions());
    environment.pageTexts = &marked;
    // NavLinks adds lines of links to the child pages, and these lines carry the navigation
    // additions.
    settings.NavLinks = true;
    settings.FileList = {Input("a.txt", {"Message: 1", "one", "Message: 2", "two"})};
    ASSERT_EQ(Run(environment).outcome, engine::RunOutcome::Succeeded);
    const Lines index = Page("out.htm");
    // The index addition stands as a line of its own somewhere in the main page.
    EXPECT_NE(std::find(index.begin(), index.end(), "<!--index-->"), index.end());
    const Lines child = Page("Chil0000.htm");
    // The start and end additions wrap the whole paragraph, and the item addition follows the last
    // link inside it.
    const std::string links = "<!--start--><P><A HREF=\"out.htm#c0\">目次</A> | "
                              "<A HREF=\"Chil0001.htm\">次へ</A> | <!--item--></P><!--end-->";
    // The first child page holds exactly two identical lines of links.
    EXPECT_EQ(std::count(child.begin(), child.end(), links), 2);
    // The marking script follows the last line of links, before the footer.
    auto listed = std::find(child.begin(), child.end(), "<!--listed-->");
    ASSERT_NE(listed, child.end());
    EXPECT_EQ(*(listed - 1), links);
}

TEST_F(PageTextsTest, AFailedFinishFailsTheRunAndKeepsTheMainPage) {
    // Writes a main page before the run, so the test can check that a failed Finish leaves its
    // bytes untouched.
    WriteCp932Lines(dir / "out.htm", {"old"});
    listener.finishError = ENOSPC;
    settings.FileList = {Input("a.txt", {"Message: 1", "one"})};
    engine::RunResult result = Run(environment);
    EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
    // The page still reads "old", so nothing the run wrote replaced it.
    EXPECT_EQ(Page("out.htm"), Lines{"old"});
}

class MailPageTextsTest : public MailTest {
protected:
    // Mail pages here are UTF-8, so the listener passes texts through without decoding them.
    MailPageTextsTest() : listener(engine::PageEncoding::Utf8) {
        settings.PageCode = engine::PageEncoding::Utf8;
        settings.AutoSepCheck = true;
        environment.pageTexts = &listener;
    }
    RecordingListener listener;
};

TEST_F(MailPageTextsTest, HeaderLinesAttachmentsAndNoticesAreToldWithAddressesHidden) {
    // With HideAddresses on, every told text and row field shows an address with its domain
    // replaced by an ellipsis.
    settings.HideAddresses = true;
    settings.SaveAttachments = false;
    settings.FileList = {
        Mail("a.mbox", {Message("件名", "Taro <taro@example.jp>", "2026-01-02"),
                        BodyLine("mail me at taro@example.jp"),
                        Attachment("a.txt", "text/plain", "xyz"), Notice("a notice")})};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    ASSERT_GE(listener.log.size(), 7u);
    EXPECT_EQ(listener.log[0], "begin Chil0000.htm");
    // Header texts come in the order From, Date, Subject, whatever order Message was given its
    // fields in.
    EXPECT_EQ(listener.log[1], "text From: Taro <taro@…>");
    EXPECT_EQ(listener.log[2], "text Date: 2026-01-02");
    EXPECT_EQ(listener.log[3], "text Subject: 件名");
    EXPECT_EQ(listener.log[4], "text mail me at taro@…");
    // The attachment's entry is only required to mention the file name, since its exact wording is
    // not fixed here.
    EXPECT_NE(listener.log[5].find("a.txt"), std::string::npos);
    EXPECT_EQ(listener.log[6], "text a notice");
    // The row is built from the same hidden sender as the From text.
    EXPECT_EQ(listener.log[7], "end Chil0000.htm [件名|Taro <taro@…>|2026-01-02]");
    // A final pass over the log, including the row, makes sure the domain is missing from every
    // entry.
    for (const std::string& entry : listener.log)
        EXPECT_EQ(entry.find("example.jp"), std::string::npos) << entry;
}

} // namespace
} // namespace quorvane::testing
