// Pages in the HTML5 form: a head of their own, the same structure below it.

#include "engine/pages/html5_form.h"
#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

class Html5FormTest : public EngineTest {
protected:
    // These settings feed the expected head: BackCol goes into BODY BGCOLOR and FontText into FONT
    // FACE, BaseSize "+1" adds the "font-size: large" rule, and FutText replaces the blank line
    // before "</HTML>".
    Html5FormTest() {
        settings.PageForm = engine::PageFormKind::Html5;
        settings.Title = "Log";
        settings.BackCol = "FFFFFF";
        settings.FontText = "ＭＳ ゴシック";
        settings.BaseSize = "+1";
        settings.FutText = "<ADDRESS>foot</ADDRESS>";
    }

    // The head shared by the main and child pages, ending with the body and font tags that the
    // settings produce.
    static Lines Head() {
        return {"<!DOCTYPE html>",
                "<!-- Quorvane Version 1.21 -->",
                "<html lang=\"ja\">",
                "<head>",
                "<meta charset=\"Shift_JIS\">",
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
                "<title>Log</title>",
                "<style>",
                "body { font-family: \"Hiragino Kaku Gothic ProN\", \"Hiragino Sans\", \"Yu "
                "Gothic\", YuGothic, Meiryo, \"Noto Sans CJK JP\", \"Noto Sans JP\", IPAPGothic, "
                "sans-serif; line-height: 1.5; }",
                "pre { white-space: pre-wrap; overflow-wrap: anywhere; word-wrap: break-word; "
                "font-family: \"BIZ UDGothic\", \"MS Gothic\", Osaka-Mono, \"Noto Sans Mono CJK "
                "JP\", IPAGothic, monospace; }",
                "div.index { overflow-x: auto; }",
                "div.index td { white-space: nowrap; }",
                "div.index td:first-child { text-align: right; }",
                "div.index td:last-child { white-space: normal; min-width: 16em; }",
                "body { font-size: large; }",
                "</style>",
                "</head>",
                "<BODY BGCOLOR=\"#FFFFFF\" >",
                "<FONT FACE=\"ＭＳ ゴシック\">"};
    }
};

TEST_F(Html5FormTest, MainAndChildPagesGetTheHeadAndAScrollingIndexTable) {
    settings.AutoSepCheck = true;
    settings.FileName = Input("in.txt", {"intro", "Message: 1", "Subject: one", "body"});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);

    // The footer text takes the place of the blank line that kPageEnd has in the classic form.
    const Lines end = {"<ADDRESS>foot</ADDRESS>", "</HTML>"};
    // The table sits inside a div.index between the rule and UL lines. Its number cell drops the
    // <RIGHT> wrapper, since the style sheet right-aligns the first column.
    EXPECT_EQ(Page("out.htm"),
              Concat({Head(),
                      {"<PRE>", "intro", "</PRE>", kIndexRule, "<UL>", "<div class=\"index\">",
                       kTableStart[2], kTableStart[3],
                       "<TR><TD>1</TD><TD>" + kNoSender + "</TD><TD>" + kNoDate +
                           "</TD><TD><A HREF=\"Chil0000.htm\"> one</A></TD></TR>",
                       "</TABLE>", "</div>", "</UL>", kIndexRule},
                      end}));
    EXPECT_EQ(Page("Chil0000.htm"),
              Concat({Head(), {"<PRE>", SubjectLine("Subject: one"), "body", "</PRE>"}, end}));
}

// BaseSize values 1 to 7 are absolute, and a leading sign moves from 3: "+2" gives 5, x-large, and
// "-2" gives 1, x-small. Blanks around the value are trimmed. Results outside 1 to 7, words and
// empty input give an empty string.
TEST(Html5Form, BaseFontSizesBecomeCssSizes) {
    const struct {
        const char* baseSize;
        const char* css;
    } cases[] = {{"1", "x-small"}, {"3", "medium"}, {" 7 ", "xxx-large"}, {"+2", "x-large"},
                 {"-2", "x-small"}, {"-3", ""},     {"8", ""},          {"12", ""},
                 {"big", ""},       {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseSize);
        EXPECT_EQ(engine::CssFontSizeOfBaseSize(c.baseSize), c.css);
    }
}

} // namespace
} // namespace quorvane::testing
