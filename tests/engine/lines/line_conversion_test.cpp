/*
 * Checks what a run makes of each input line: how brackets are escaped, in what order edit-box
 * rules, listed rules, skipping and subject set-off apply, what is captured for index rows, how
 * line progress is counted, where lines end and that bytes outside code page 932 pass through.
 * Convert runs a whole conversion and reads the page's <PRE> block. Capture instead drives a
 * RunContext and ConvertText directly to read the captured fields. Each table case starts again
 * from the first-start settings plus one tweak.
 */
#include "engine/context/run_context.h"
#include "engine/lines/line_conversion.h"
#include "engine/texts/cp932.h"
#include "tests/engine/engine_fixture.h"

namespace quorvane::testing {
namespace {

using Tweak = void (*)(engine::ConversionSettings&);
// Leaves the first-start settings as they are.
void NoTweak(engine::ConversionSettings&) {}

class LineConversionTest : public EngineTest {
protected:
    // Converts `input` alone and returns the lines of its <PRE> block.
    Lines Convert(const Lines& input) {
        settings.FileName = Input("in.txt", input);
        EXPECT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
        // The block is read back from the page in the pages' encoding, so the expected lines can
        // be written as UTF-8 literals.
        return PreBlock(Page("out.htm"));
    }

    // Converts `input` into a page and returns what it captured, decoded. Splitting is on, so
    // that the run keeps what it captures for index rows; `input` holds no marker.
    engine::CaptureState Capture(const Lines& input) {
        settings.AutoSepCheck = true;
        settings.FileName = Input("in.txt", input);
        engine::RunContext run(settings, host, {});
        // ConvertText writes into run.page, so the page is started at the main page's path first
        // and finished afterwards.
        EXPECT_TRUE(run.page.Start(settings.OutFile));
        std::uint64_t row = 1;
        engine::ConvertText(run, settings.FileName, settings.OutFile, row);
        run.page.Finish();
        EXPECT_FALSE(run.Failed());
        // The captured fields are kept as code page 932 bytes and are decoded here so they compare
        // with UTF-8 literals.
        engine::CaptureState c = run.capture;
        for (std::string* field : {&c.Subject, &c.Sender, &c.Date, &c.FirstLine})
            *field = engine::DecodeCp932(*field);
        return c;
    }
};

// Written both before and after a subject line to set it off.
const std::string kSubjectRule = "<HR NOSHADE SIZE=1>";

// A line meets the edit-box rule (Text1/Text2) first, then the listed rules, then skipping, then
// the subject prefixes. Blanks are ASCII spaces only, so tabs and ideographic spaces stop a rule
// from matching. In "   ----more<b>" the leading spaces are passed over, "----" matches, and the
// whole line becomes "<HR SIZE=2>". An empty Text1 applies no rule, yet an empty prefix in List1
// matches every line.
TEST_F(LineConversionTest, EachLineFollowsTheRulesInOrder) {
    const struct {
        const char* why;
        Tweak tweak;
        std::string in;
        Lines out;
    } cases[] = {
        {"angle brackets, no semicolon", NoTweak, "a<b>c<d", {"a&ltb&gtc&ltd"}},
        {"ampersand kept", NoTweak, "AT&T", {"AT&T"}},
        {"empty line kept", NoTweak, "", {""}},
        {"blank-only line kept as it is", NoTweak, "   ", {"   "}},
        {"a rule replaces the whole line", NoTweak, "----", {"<HR SIZE=2>"}},
        {"rules look past leading blanks and drop the rest", NoTweak, "   ----more<b>",
         {"<HR SIZE=2>"}},
        {"the ideographic space is not a blank", NoTweak, "\u3000----", {"\u3000----"}},
        {"a tab is not a blank", NoTweak, "\t----", {"\t----"}},
        {"skipped header line", NoTweak, "Received: from mx", {}},
        {"indented skipped line", NoTweak, "  Status: RO", {}},
        {"skipping off keeps the line", [](auto& s) { s.SkipCheck = false; },
         "Received: from mx", {"Received: from mx"}},
        {"subject line set off, escaped, blanks kept", NoTweak, "  Subject: a<b>",
         {kSubjectRule + "<B><I>  Subject: a&ltb&gt</I></B>" + kSubjectRule}},
        {"full-width letters are other characters", NoTweak, "Ｓｕｂｊｅｃｔ: x",
         {"Ｓｕｂｊｅｃｔ: x"}},
        {"Japanese subject prefix with half-width colon", NoTweak, "件名:x",
         {kSubjectRule + "<B><I>件名:x</I></B>" + kSubjectRule}},
        {"a date line is written like any line", NoTweak, "Date: 1996/10/03",
         {"Date: 1996/10/03"}},
        {"prefix tests are case-sensitive", NoTweak, "subject: x", {"subject: x"}},
        {"the edit-box rule comes before the list",
         [](auto& s) { s.Text1 = "--"; s.Text2 = "<HR>"; }, "----", {"<HR>"}},
        {"the edit-box rule looks past leading blanks",
         [](auto& s) { s.Text1 = "--"; s.Text2 = "<HR>"; }, "   --x<b>", {"<HR>"}},
        {"an empty edit-box rule applies nothing", [](auto& s) { s.Text2 = "<HR>"; }, "x", {"x"}},
        {"an empty rule prefix replaces every line that reaches the rules",
         [](auto& s) { s.List1 = {""}; s.List2 = {"<BR>"}; }, "Received: x", {"<BR>"}},
        {"rules come before skipping",
         [](auto& s) { s.List1 = {"Received"}; s.List2 = {"<I>r</I>"}; }, "Received: x",
         {"<I>r</I>"}},
        {"skipping comes before the subject", [](auto& s) { s.SkipList = {"Subject"}; },
         "Subject: x", {}},
        {"a replacement is written unchanged", [](auto& s) { s.List2[0] = "<a&b>"; }, "----",
         {"<a&b>"}},
        {"the marker is an ordinary line without splitting", NoTweak, "Message: 1",
         {"Message: 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Settings are rebuilt for each case so one case's tweak does not carry into the next, and
        // OutFile is set again as the fixture's constructor sets it.
        settings = settings::FirstStartSettings();
        settings.OutFile = dir / "out.htm";
        c.tweak(settings);
        EXPECT_EQ(Convert({c.in}), c.out);
    }
}

// The first prefix in SubjectList that matches wins, and the capture is whatever follows it: with
// "Subject:" first the subject is " Hello", with "Subject" first it is ": Hello".
TEST_F(LineConversionTest, SubjectTakesTheRestAfterTheFirstMatchingPrefix) {
    settings.SubjectList = {"Subject:", "Subject"};
    EXPECT_EQ(Capture({"Subject: Hello"}).Subject, " Hello");
    settings.SubjectList = {"Subject", "Subject:"};
    EXPECT_EQ(Capture({"Subject: Hello"}).Subject, ": Hello");
}

// The first line captured skips lines that were dropped, replaced by a rule or blank-only, and is
// kept escaped. Subject, date and sender are kept unescaped. Later lines of a kind already
// captured change nothing, and the sender comes from the "To:" line.
TEST_F(LineConversionTest, CapturesTheFirstValueOfEachKind) {
    engine::CaptureState c = Capture({
        "Received: from mx",      // skipped: not the first line
        "----",                   // replaced by a rule: not the first line either
        "   ",                    // blank-only
        "  Hello <you>",          // the first line, escaped with its blanks
        "Subject: first <one>",   // captured unescaped
        "Subject: second",        // set off but does not change the subject
        "Date: Mon, 3 Oct 1996",
        "Date: later",
        "To: 山田",
    });
    EXPECT_EQ(c.FirstLine, "  Hello &ltyou&gt");
    EXPECT_EQ(c.Subject, " first <one>");
    EXPECT_EQ(c.Date, " Mon, 3 Oct 1996");
    EXPECT_EQ(c.Sender, " 山田");
}

// An empty input still reports a maximum of 2 while its value stays at 0.
TEST_F(LineConversionTest, EmptyInputGivesAnEmptyBlockAndProgressMaximumTwo) {
    settings.FileName = Input("in.txt", {});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    Lines page = Page("out.htm");
    EXPECT_EQ(PreBlock(page), Lines{});
    EXPECT_EQ(host.lastLineMaximum, 2);
    EXPECT_EQ(host.lastLineValue, 0);
}

// The skipped line and the empty line are counted too: four lines give 5 progress calls, a maximum
// of 5 and a last value of 4.
TEST_F(LineConversionTest, LineProgressCountsEveryLine) {
    Convert({"a", "", "Received: x", "b"});
    EXPECT_EQ(host.lastLineMaximum, 5);
    EXPECT_EQ(host.lastLineValue, 4);
    EXPECT_EQ(host.lineProgressCalls, 5);
}

TEST_F(LineConversionTest, LinesEndAtCrLfLoneCrOrLoneLf) {
    settings.FileName = dir / "in.txt";
    // "d\r\n" ends d, the following lone CR ends an empty line, and "e" has no line end.
    WriteBytes(settings.FileName, "a\r\nb\rc\nd\r\n\re");
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(PreBlock(Page("out.htm")), (Lines{"a", "b", "c", "d", "", "e"}));
}

TEST_F(LineConversionTest, BytesThatAreNotCodePage932PassThrough) {
    settings.FileName = dir / "in.txt";
    // The raw page bytes are searched because reading the page through its encoding could change
    // these bytes. 0x80, 0xFD and 0x81 come out unchanged, the '<' between them is still escaped,
    // and the line ends with CR LF.
    WriteBytes(settings.FileName, "a\x80\xFD<b\x81\r\n");
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_NE(ReadBytes(settings.OutFile).find("<PRE>\r\na\x80\xFD&ltb\x81\r\n</PRE>"),
              std::string::npos);
}

} // namespace
} // namespace quorvane::testing
