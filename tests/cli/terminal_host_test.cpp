/*
 * Checks TerminalHost, built from Options and a group of an input stream, an error stream and two
 * flags: whether input is a terminal, and whether the error stream draws progress. It answers the
 * overwrite question from --overwrite or from a typed line, says whether it can ask at all,
 * prefixes each reported error line with the program name, draws a progress bar only when the
 * second flag is set, and writes warnings with control characters escaped unless quiet.
 */
#include "cli/terminal_host.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvane::cli {
namespace {

// The question as passed to AskYesNo, with \r between its lines.
const std::string kPrompt = "自動作成ﾌｧｲﾙ[Chil0000.htm]が既に存在します。\r上書きしてもよろしいですか？"
                            "\r入力したデータは失われます。";

// One case: the --overwrite mode, whether input is a terminal, quiet, the text typed, the answer
// expected and all that must reach the error stream.
struct Answer {
    const char* why;
    OverwriteAnswer mode;
    bool inIsTerminal;
    bool quiet;
    std::string typed;
    bool expected;
    std::string err;
};

TEST(TerminalHost, AnswersTheOverwriteQuestionAsToldOrAsTyped) {
    // What asking writes: a bell, the prompt with each \r turned into \n, and a [y/N] hint.
    const std::string asked = "\a自動作成ﾌｧｲﾙ[Chil0000.htm]が既に存在します。\n上書きしてもよろしいで"
                              "すか？\n入力したデータは失われます。 [y/N] ";
    // With Yes or No given beforehand nothing is printed or read; when asking, only y or yes in
    // any case, with blanks trimmed, means yes, and end of input means no; without a terminal the
    // answer is no and no prompt appears.
    const Answer cases[] = {
        {"--overwrite=yes", OverwriteAnswer::Yes, false, false, "", true, ""},
        {"--overwrite=no", OverwriteAnswer::No, true, false, "y\n", false, ""},
        {"y", OverwriteAnswer::Ask, true, false, "y\n", true, asked},
        {"YES with blanks", OverwriteAnswer::Ask, true, false, "  YES \n", true, asked},
        {"n", OverwriteAnswer::Ask, true, false, "n\n", false, asked},
        {"just Enter", OverwriteAnswer::Ask, true, false, "\n", false, asked},
        {"other words are No", OverwriteAnswer::Ask, true, false, "yeah\n", false, asked},
        {"end of input", OverwriteAnswer::Ask, true, false, "", false, asked},
        {"no terminal: nothing is read", OverwriteAnswer::Ask, false, false, "y\n", false, ""},
    };
    for (const Answer& c : cases) {
        SCOPED_TRACE(c.why);
        Options options;
        options.overwrite = c.mode;
        options.quiet = c.quiet;
        std::istringstream in(c.typed);
        std::ostringstream err;
        TerminalHost host(options, {in, err, c.inIsTerminal, false});
        EXPECT_EQ(host.AskYesNo(kPrompt), c.expected);
        EXPECT_EQ(err.str(), c.err);
    }
}

// Asking is possible when input is a terminal or the answer is fixed beforehand; a drawing error
// stream alone is not enough.
TEST(TerminalHost, CanAskOnlyWithATerminalOrAnAnswerGivenBeforehand) {
    std::istringstream in;
    std::ostringstream err;
    Options options;
    EXPECT_FALSE(TerminalHost(options, {in, err, false, true}).CanAsk());
    EXPECT_TRUE(TerminalHost(options, {in, err, true, false}).CanAsk());
    options.overwrite = OverwriteAnswer::No;
    EXPECT_TRUE(TerminalHost(options, {in, err, false, false}).CanAsk());
}

// Each line of a multi-line error gets its own program-name prefix, and progress calls write
// nothing when the error stream does not draw.
TEST(TerminalHost, ReportsEachErrorLineAndDrawsProgressOnlyOnATerminal) {
    std::istringstream in;
    std::ostringstream err;
    TerminalHost host(Options{}, {in, err, false, false});
    host.SetFileProgress(1, 3);
    host.SetLineProgress(5, 10);
    host.ReportError("変換を開始できません。\nテキストファイルを開けません: a");
    EXPECT_EQ(err.str(), "quorvane-convert: 変換を開始できません。\n"
                         "quorvane-convert: テキストファイルを開けません: a\n");

    std::ostringstream tty;
    TerminalHost drawing(Options{}, {in, tty, false, true});
    drawing.SetFileProgress(1, 3);
    drawing.ShowInputFile("/mail/a.txt");
    drawing.SetLineProgress(5, 10);
    // The bar is 30 cells wide, so 5 of 10 lines fills 15 with '#' and leaves 15 as '.'; only the
    // file's base name is shown.
    EXPECT_NE(tty.str().find("[###############...............] file 1/2 a.txt"),
              std::string::npos);
    drawing.EndRun();
    // EndRun leaves the line cleared: a carriage return, then erase to the end of the line.
    EXPECT_EQ(tty.str().substr(tty.str().size() - 4), "\r\033[K");
}

TEST(TerminalHost, WarnsOnOneLineEachOverTheProgressUnlessQuiet) {
    std::istringstream in;
    std::ostringstream tty;
    TerminalHost host(Options{}, {in, tty, false, true});
    host.SetFileProgress(1, 2);
    host.Warn("/mail/a.mbox: [\x1B[31m\n]");
    // A warning first clears the progress line, then prints on one line of its own, with the
    // escape and the line feed shown as \x escapes.
    const std::string warned = "\r\033[Kquorvane-convert: warning: /mail/a.mbox: [\\x1B[31m\\x0A]\n";
    ASSERT_GE(tty.str().size(), warned.size());
    EXPECT_EQ(tty.str().substr(tty.str().size() - warned.size()), warned);

    Options quiet;
    quiet.quiet = true;
    std::ostringstream err;
    // With quiet set, warnings are dropped entirely.
    TerminalHost(quiet, {in, err, false, false}).Warn("/mail/a.mbox: x");
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace quorvane::cli
