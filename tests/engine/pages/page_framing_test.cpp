/*
 * Checks what the engine writes around a page's text: the BODY and FONT lines between the head and
 * the <PRE> block, the TITLE, header and footer files with their update stamps, and the charset
 * META line. Each test changes fields of settings, calls Run and compares the lines Page reads
 * back against lines built from Head, kPageEnd and literals. The table-driven tests either restore
 * settings after each case or set every field they vary, so cases do not leak into one another.
 */
#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

using Tweak = void (*)(engine::ConversionSettings&);

class PageFramingTest : public EngineTest {
protected:
    PageFramingTest() { settings.FileName = Input("in.txt", {"text"}); }

    // The lines of the main page between its head and its <PRE> block.
    Lines BodyStart() {
        EXPECT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
        Lines page = Page("out.htm");
        auto pre = std::find(page.begin(), page.end(), "<PRE>");
        return Lines(page.begin() + static_cast<long>(Head().size()), pre);
    }

    // A fixed clock for the update stamp: std::tm counts tm_year from 1900 and tm_mon from 0, so
    // the stamp shows a month one above tm_mon.
    static std::tm FixedTime() {
        std::tm t{};
        t.tm_year = 96;
        t.tm_mon = 9;
        t.tm_mday = 3;
        t.tm_hour = 9;
        t.tm_min = 5;
        t.tm_sec = 7;
        return t;
    }
};

TEST_F(PageFramingTest, BodyStartSaysOnlyWhatIsSet) {
    // No BODY line is written unless a colour or picture is set; each colour gets a "#" in front
    // and is otherwise copied, even when it is blanks.
    const struct {
        const char* why;
        Tweak tweak;
        Lines lines;
    } cases[] = {
        {"nothing set, nothing written", [](auto&) {}, {}},
        {"one colour", [](auto& s) { s.BackCol = "FFFFFF"; }, {"<BODY BGCOLOR=\"#FFFFFF\" >"}},
        {"every attribute in its order",
         [](auto& s) {
             // Set in the reverse of the written order, so the expected line shows that the order
             // of attributes is fixed by the engine.
             s.LinkCol2 = "444444";
             s.LinkCol1 = "333333";
             s.LinkCol = "222222";
             s.TextCol = "111111";
             s.BackCol = "000000";
             s.PictName = "bg.gif";
         },
         {"<BODY BACKGROUND=\"bg.gif\" BGCOLOR=\"#000000\" TEXT=\"#111111\" LINK=\"#222222\" "
          "VLINK=\"#333333\" ALINK=\"#444444\" >"}},
        {"a colour of blanks is written unchanged", [](auto& s) { s.TextCol = "  "; },
         {"<BODY TEXT=\"#  \" >"}},
        {"font and base size",
         [](auto& s) {
             s.FontText = "ＭＳ 明朝";
             s.BaseSize = "3";
         },
         {"<FONT FACE=\"ＭＳ 明朝\">", "<BASEFONT size=\"3\">"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the fixture's settings; without the restore, one case's attributes
        // would show up in the next.
        engine::ConversionSettings saved = settings;
        c.tweak(settings);
        EXPECT_EQ(BodyStart(), c.lines);
        settings = saved;
    }
}

TEST_F(PageFramingTest, TitleIsWrittenUnchangedAndUnencodableCharactersAsReferences) {
    settings.Title = "日記 <b>☃</b>";
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    // Tags in the title pass through as they are, while the snowman, which Shift_JIS cannot hold,
    // becomes a decimal reference; with no charset line the title is the page's fourth line.
    EXPECT_EQ(Page("out.htm")[3], "<TITLE>日記 <b>&#9731;</b></TITLE>");
}

TEST_F(PageFramingTest, HeaderAndFooterFilesAreCopiedWithUpdateStamps) {
    settings.HedName = dir / "head.txt";
    // A line that starts with "<UpDate>" is replaced whole by the stamp, losing any text after it,
    // while one with a leading blank or in another case stays as it is.
    WriteBytes(settings.HedName, "<H1>Top</H1>\n<UpDate> dropped\n <UpDate>\n<update>\n");
    settings.FutName = Input("foot.txt", {"<UpDate>", "<ADDRESS>me</ADDRESS>"});
    // The FutList lines come out ahead of the footer file's lines, whose "<UpDate>" becomes the
    // same stamp.
    settings.FutList = {"<HR>", ""};
    engine::RunEnvironment environment;
    environment.localTime = FixedTime;
    ASSERT_EQ(Run(environment).outcome, engine::RunOutcome::Succeeded);

    const std::string stamp = "<H4><FONT SIZE=2>更新日：10-03-1996  09:05:07</FONT><BR>";
    EXPECT_EQ(Page("out.htm"),
              Concat({Head(), {"<H1>Top</H1>", stamp, " <UpDate>", "<update>"},
                      {"<PRE>", "text", "</PRE>"},
                      {"", "<HR>", "", stamp, "<ADDRESS>me</ADDRESS>", "</HTML>"}}));
}

TEST_F(PageFramingTest, EmptyIncludeFileAddsNothing) {
    // An empty header file adds no line, and FutText is written as one line just before "</HTML>".
    settings.HedName = Input("head.txt", {});
    settings.FutText = "<P>bye";
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("out.htm"),
              Concat({Head(), {"<PRE>", "text", "</PRE>", "<P>bye", "</HTML>"}}));
}

TEST_F(PageFramingTest, ChildPagesAreFramedLikeTheMainPage) {
    // NavLinks stays off here, so the child page carries no line of links, only the main page's
    // framing around its text.
    settings.AutoSepCheck = true;
    settings.Title = "T";
    settings.BackCol = "FFFFFF";
    settings.HedName = Input("head.txt", {"<H1>h</H1>"});
    settings.FutText = "f";
    settings.FileName = Input("in.txt", {"Message:", "x"});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(Page("Chil0000.htm"),
              Concat({Head("T"),
                      {"<BODY BGCOLOR=\"#FFFFFF\" >", "<H1>h</H1>", "<PRE>", "x", "</PRE>", "f",
                       "</HTML>"}}));
}

TEST_F(PageFramingTest, CharsetIsDeclaredRightAfterHeadInEveryPageWhenAskedAndInUtf8) {
    using engine::PageEncoding;
    const struct {
        const char* why;
        PageEncoding page;
        bool declare;
        Lines declaration;
    } cases[] = {
        {"Shift_JIS pages as they have always been", PageEncoding::ShiftJis, false, {}},
        {"Shift_JIS pages asked to declare it",
         PageEncoding::ShiftJis,
         true,
         {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"}},
        {"UTF-8 pages always declare it",
         PageEncoding::Utf8,
         false,
         {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">"}},
    };
    // Index mode with a split text: a main page, file pages and a child page.
    settings.FileList = {Input("a.txt", {"Message:", "x"}), Input("b.txt", {"y"})};
    settings.FileAddCheck = false;
    settings.AutoSepCheck = true;
    settings.Title = "T";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        settings.PageCode = c.page;
        settings.CharsetMeta = c.declare;
        // Removing the previous case's child page lets each run write it anew instead of meeting
        // an existing child page, which the run would ask about.
        std::filesystem::remove(dir / "Chil0000.htm");
        ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
        const Lines head = Concat({{"<!-- Quorvane Version 1.21 -->", "<HTML>", "<HEAD>"},
                                   c.declaration,
                                   {"<TITLE>T</TITLE>", "</HEAD>"}});
        for (const char* name : {"out.htm", "a.htm", "Chil0000.htm", "b.htm"}) {
            SCOPED_TRACE(name);
            const Lines page = Page(name);
            ASSERT_GE(page.size(), head.size());
            EXPECT_EQ(Lines(page.begin(), page.begin() + static_cast<long>(head.size())), head);
        }
    }
}

} // namespace
} // namespace quorvane::testing
