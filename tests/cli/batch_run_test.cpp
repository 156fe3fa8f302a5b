/*
 * Tests the command-line batch conversion end to end through RunBatch. Each test writes code page
 * 932 texts, settings files or an mbox archive into a temporary folder, then runs the command with
 * in-memory streams. It checks the exit status, the lines on standard output and error, and the
 * bytes of the pages left on disk. The statuses checked are 0 for success, 1 for a run that could
 * not start or failed, 2 for usage and settings errors, and 3 for a run that refused to overwrite.
 * Standard output lists the pages written, main page first. ConfirmOutput is tested on its own as
 * the step that turns a failed standard output into status 1.
 */
#include "cli/batch_run.h"
#include "cli/standard_output.h"
#include "engine/files/output_folder.h"
#include "settings/batch_settings.h"
#include "tests/support/guarded_fifo.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace quorvane::cli {
namespace {

using testing::TempFolder;

// Fixture shared by every test: a temporary folder for inputs and pages, a scoped config home
// under which the user's settings file is looked up, and string streams that stand in for standard
// output and error.
class BatchRunTest : public ::testing::Test {
protected:
    // Runs the command once with args. typed becomes standard input, so an empty string means no
    // answer can be read. outIsTerminal is passed last to RunBatch and decides whether listed
    // names are escaped. The two false arguments are passed through as they are.
    int Run(const std::vector<std::string>& args, const std::string& typed = "",
            bool outIsTerminal = false) {
        std::istringstream in(typed);
        // Tests call Run several times and compare whole strings, so both streams are emptied
        // first; otherwise one call's lines would carry into the next check.
        out.str("");
        err.str("");
        return RunBatch(args, in, out, err, false, false, outIsTerminal);
    }

    // Every input, page and settings file of a test lives here. The `/` operator yields a string,
    // so paths concatenate directly with "\n" in the expected output.
    TempFolder dir;
    // The user's settings file is looked for at config.path()/Quorvane/Quorvane.INI, as the
    // settings tests write it.
    testing::ScopedConfigHome config;
    std::ostringstream out;
    std::ostringstream err;
};

// The "Message: 1" marker lets --split cut a child page out of a.txt, while b.txt is joined into
// the same main page. The output lists log.htm and then Chil0000.htm.
TEST_F(BatchRunTest, PrintsEveryPageWrittenMainPageFirst) {
    testing::WriteCp932Lines(dir / "a.txt", {"intro", "Message: 1", "Subject: 件名です"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    EXPECT_EQ(Run({dir / "a.txt", dir / "b.txt", "--split", "-t", "日記", "-o", dir / "log.htm"}),
              0);
    EXPECT_EQ(out.str(), dir / "log.htm" + "\n" + dir / "Chil0000.htm" + "\n");
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> page = testing::ReadPageLines(dir / "log.htm");
    // Index 3 is the TITLE line of the page header, so -t sets the page title.
    EXPECT_EQ(page[3], "<TITLE>日記</TITLE>");
    // One such line, not one per input, shows the two texts went into a single page without --join
    // being given.
    EXPECT_EQ(std::count(page.begin(), page.end(), "<HR SIZE=8>"), 1) << "joined by default";
}

// With --no-join, each input gets its own page named after it (a.txt gives a.htm), and the -o page
// is listed first as the index.
TEST_F(BatchRunTest, NoJoinWritesAPagePerInput) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    EXPECT_EQ(Run({"--no-join", "-o", dir / "index.htm", dir / "a.txt", dir / "b.txt"}), 0);
    EXPECT_EQ(out.str(), dir / "index.htm" + "\n" + dir / "a.htm" + "\n" + dir / "b.htm" + "\n");
}

// A missing input stops the run before anything is written. Error gets a general line, then the
// reason with the system's error text. The output page is never created.
TEST_F(BatchRunTest, RefusedRunExitsOneWithNothingOnStandardOutput) {
    EXPECT_EQ(Run({"-o", dir / "out.htm", dir / "missing.txt"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quorvane-convert: 変換を開始できません。\nquorvane-convert: "
                         "テキストファイルを開けません: " +
                             dir / "missing.txt" + " (No such file or directory)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.htm"));
}

TEST_F(BatchRunTest, FailedRunExitsOne) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    // Writing to /dev/full fails with ENOSPC, so a run that starts but cannot finish ends with
    // status 1 and lists nothing.
    EXPECT_EQ(Run({"-o", "/dev/full", dir / "a.txt"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("No space left on device"), std::string::npos);
}

// The search files take their names from the main page's; a text that happens to bear one of
// them is read, never written over: the run fails and the old main page stays.
TEST_F(BatchRunTest, SearchFilesNeverReplaceAnInputOfTheSameName) {
    // The input's own name is the search file name derived from index.htm. Its bytes are saved to
    // prove the run only read it.
    testing::WriteCp932Lines(dir / "index-search.htm", {"intro", "Message: 1", "text"});
    testing::WriteCp932Lines(dir / "index.htm", {"old main page"});
    const std::string input = testing::ReadBytes(dir / "index-search.htm");
    // Even --overwrite=yes does not let a search file replace an input; the run ends with status
    // 1.
    EXPECT_EQ(Run({"--split", "--search", "--overwrite=yes", "-o", dir / "index.htm",
                   dir / "index-search.htm"}),
              1);
    // The streamed message is printed on failure so the mismatch can be seen.
    EXPECT_NE(err.str().find(dir / "index-search.htm"), std::string::npos) << err.str();
    EXPECT_EQ(testing::ReadBytes(dir / "index-search.htm"), input);
    EXPECT_EQ(testing::ReadPageLines(dir / "index.htm"),
              std::vector<std::string>{"old main page"});
}

// A disk that fills up part-way through a split: the child pages finished before are in
// place, so they are listed as on success, and the report says where the run stopped.
TEST_F(BatchRunTest, AFailedRunListsThePagesItReplaced) {
    // The 100 KiB line makes the third message's page too big for the 16 KiB limit set below,
    // while the first two messages fit. Chil0000 and Chil0001 finish, and Chil0002 fails.
    testing::WriteCp932Lines(dir / "a.txt", {"intro", "Message: 1", "one", "Message: 2", "two",
                                             "Message: 3", std::string(100 * 1024, 'x')});
    // Old pages are planted so the test can tell which files the run replaced and which it left
    // alone.
    testing::WriteBytes(dir / "log.htm", "old main page");
    testing::WriteBytes(dir / "Chil0000.htm", "old child page");
    int status = 0;
    {
        // Every file stops growing at 16 KiB, as on a full disk; root is stopped too.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is saved and restored after the run; otherwise every later test in the process
        // would inherit it. SIGXFSZ is ignored so that going over the limit makes the write fail
        // with EFBIG ("File too large") instead of ending the process.
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = 16 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        status = Run({"--split", "--overwrite=yes", "-o", dir / "log.htm", dir / "a.txt"});
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    EXPECT_EQ(status, 1);
    // Only the two finished child pages are listed. The main page is absent because it was not
    // replaced.
    EXPECT_EQ(out.str(), dir / "Chil0000.htm" + "\n" + dir / "Chil0001.htm" + "\n");
    // Three error lines: the run was interrupted, the failed write with its file and reason, and
    // where the run stopped with how many pages were replaced.
    EXPECT_EQ(err.str(), "quorvane-convert: 変換を中断しました。\n"
                         "quorvane-convert: ファイルに書き込めません: " +
                             dir / "Chil0002.htm" +
                             " (File too large)\n"
                             "quorvane-convert: テキスト 1/1 の途中で止まりました。書き終えた 2 "
                             "ページは置き換わっています。メインページを含め、書きかけのページは"
                             "元のままです。\n");
    // The main page keeps its old bytes, while Chil0000 has new ones.
    EXPECT_EQ(testing::ReadBytes(dir / "log.htm"), "old main page");
    EXPECT_NE(testing::ReadBytes(dir / "Chil0000.htm"), "old child page");
    // The page that hit the limit is not left behind half-written.
    EXPECT_FALSE(std::filesystem::exists(dir / "Chil0002.htm"));
}

// A bad option value gives status 2, exactly one line on error and nothing on output. --help and
// --version print to output with status 0.
TEST_F(BatchRunTest, UsageErrorsExitTwoWithOneLine) {
    EXPECT_EQ(Run({"--overwrite=perhaps", "-o", "x", "a"}), 2);
    EXPECT_EQ(err.str(),
              "quorvane-convert: invalid argument 'perhaps' for '--overwrite' (use ask, yes or no)\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Run({"--help"}), 0);
    // rfind with position 0 only matches at the start, so this checks that the help text begins
    // with the usage line.
    EXPECT_EQ(out.str().rfind("Usage: quorvane-convert", 0), 0u);
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out.str(), "quorvane-convert (Quorvane) 1.21\n");
}

TEST_F(BatchRunTest, OverwriteAnswerDecidesAboutExistingChildPages) {
    // The marker makes a.txt write Chil0000.htm, which already exists with "old", so each
    // --overwrite answer is tested against the same clash.
    testing::WriteCp932Lines(dir / "a.txt", {"Message: 1", "new"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    testing::WriteBytes(dir / "Chil0000.htm", "old");
    const std::vector<std::string> run = {"--split", "-q", "-o", dir / "out.htm", dir / "a.txt",
                                          dir / "b.txt"};
    // Puts the --overwrite option in front of the shared arguments.
    auto with = [&](std::string option) {
        std::vector<std::string> args = run;
        args.insert(args.begin(), std::move(option));
        return args;
    };

    // Refused: the pages are written as far as they go, but the run did not do it all.
    EXPECT_EQ(Run(with("--overwrite=no")), 3);
    EXPECT_EQ(testing::ReadBytes(dir / "Chil0000.htm"), "old");
    EXPECT_EQ(out.str(), dir / "out.htm" + "\n");
    EXPECT_EQ(err.str(), "quorvane-convert: 1 text was not converted to the end: " +
                             dir / "a.txt" + " (stopped at " + dir / "Chil0000.htm" +
                             ", not overwritten)\n");
    // Kept so the next run can be shown to leave the main page exactly as this run wrote it.
    const std::string refusedRunPage = testing::ReadBytes(dir / "out.htm");

    // Nobody to ask: the run fails and the page it was writing stays as it was.
    EXPECT_EQ(Run(with("--overwrite=ask")), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("quorvane-convert: cannot ask whether to overwrite " +
                             dir / "Chil0000.htm" +
                             "; use --overwrite=yes or --overwrite=no\n"),
              std::string::npos);
    EXPECT_EQ(testing::ReadBytes(dir / "out.htm"), refusedRunPage);
    EXPECT_EQ(testing::ReadBytes(dir / "Chil0000.htm"), "old");

    // With "yes", the old child page is replaced by the new text and the run succeeds with no
    // error output.
    EXPECT_EQ(Run(with("--overwrite=yes")), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(testing::ReadBytes(dir / "Chil0000.htm").find("new"), std::string::npos);
}

TEST_F(BatchRunTest, ASecondRunIntoAFolderInUseFailsAtOnce) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    // A lock held on the output folder stands for a second run already writing there. TryTake
    // returns 0 when it takes the lock.
    engine::OutputFolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(dir.path().string()), 0);
    // The run fails before writing anything, and the error names the folder rather than the page.
    EXPECT_EQ(Run({"-o", dir / "out.htm", dir / "a.txt"}), 1);
    EXPECT_EQ(err.str(), "quorvane-convert: 変換を開始できません。\nquorvane-convert: "
                         "出力ファイルのフォルダには別の変換が書き込んでいます: " +
                             dir.path().string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.htm"));
}

// A settings file with one rule, "##" to "<HR>", and the given file-joining choice.
void WriteSettingsFile(const std::string& path, const char* fileAddCheck) {
    // Two inputs with FileAddCheck=1 are joined, so finding <BR> in the page shows this file's
    // FileSepText was used.
    testing::WriteCp932Lines(path, {"[TextFile]", std::string("FileAddCheck=") + fileAddCheck,
                                    "FileSepText=<BR>", "[Convert]", "Seting=1", "Count=1",
                                    "List1-1=##", "List2-1=<HR>"});
}

TEST_F(BatchRunTest, SettingsComeFromTheNamedFileTheUsersFileOrTheFirstStart) {
    // "## rule" shows which conversion rules were applied; "---- rule" is a line the file's single
    // rule does not touch.
    testing::WriteCp932Lines(dir / "a.txt", {"## rule", "---- rule"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    const std::vector<std::string> inputs = {dir / "a.txt", dir / "b.txt", "-o", dir / "o.htm"};
    // Appends the shared inputs, runs with the given options, expects success, and returns the
    // page's lines.
    auto converted = [&](std::vector<std::string> options) {
        options.insert(options.end(), inputs.begin(), inputs.end());
        EXPECT_EQ(Run(options), 0) << err.str();
        return testing::ReadPageLines(dir / "o.htm");
    };
    auto has = [](const std::vector<std::string>& page, const std::string& line) {
        return std::find(page.begin(), page.end(), line) != page.end();
    };

    WriteSettingsFile(dir / "mine.ini", "1");
    // A file named with --settings is used: its rule gives "<HR>", the other line passes through,
    // and <BR> joins the two inputs.
    std::vector<std::string> page = converted({"--settings", dir / "mine.ini"});
    EXPECT_TRUE(has(page, "<HR>") && has(page, "---- rule") && has(page, "<BR>"));

    std::filesystem::create_directories(config.path() / "Quorvane");
    WriteSettingsFile(config.path() / "Quorvane/Quorvane.INI", "1");
    // With no option, the user's file under the config home is read.
    page = converted({});
    EXPECT_TRUE(has(page, "<HR>")) << "the user's settings file";
    // --no-settings skips the user's file as well, so the first-start rules apply. They leave "##
    // rule" and produce a "<HR SIZE=2>" line.
    page = converted({"--no-settings"});
    EXPECT_TRUE(has(page, "## rule") && has(page, "<HR SIZE=2>")) << "first-start rules";
    EXPECT_EQ(err.str(), "");
}

// Settings that cannot be had end the command before anything is written: a run with other
// settings than those named, or than the user keeps, would write other pages.
TEST_F(BatchRunTest, SettingsThatCannotBeReadEndWithStatusTwoAndOneLine) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    // A named FIFO for --settings. Opening it for reading would block, so the last check below
    // asserts that neither GuardedFifo reports Rescued().
    testing::GuardedFifo namedFifo(dir / "fifo.ini");
    // The user's settings path under the config home, used as a FIFO in one case and removed after
    // each case.
    const std::string userFile = (config.path() / "Quorvane/Quorvane.INI").string();
    const struct {
        const char* why;
        std::vector<std::string> options;
        bool userFileIsAFifo;
        std::string message;
    } cases[] = {
        {"a named file that is missing",
         {"--settings", dir / "missing.ini"},
         false,
         "cannot read settings file \"" + dir / "missing.ini" + "\": No such file or directory"},
        {"a named folder",
         {"--settings", dir.path().string()},
         false,
         "cannot read settings file \"" + dir.path().string() + "\": Is a directory"},
        {"a named FIFO",
         {"--settings", namedFifo.path()},
         false,
         "cannot read settings file \"" + namedFifo.path() + "\": not a regular file"},
        {"the user's file is a FIFO, with no option given",
         {},
         true,
         "cannot read settings file \"" + userFile + "\": not a regular file"},
        {"also for --print-settings",
         {"--print-settings", "--settings", dir / "missing.ini"},
         false,
         "cannot read settings file \"" + dir / "missing.ini" + "\": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The Quorvane folder must exist before a FIFO can be made at the user's file path.
        std::filesystem::create_directories(config.path() / "Quorvane");
        std::optional<testing::GuardedFifo> userFifo;
        if (c.userFileIsAFifo)
            userFifo.emplace(userFile);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", dir / "o.htm", dir / "a.txt"});
        // Every unreadable settings source gives status 2, the one line from the table, nothing on
        // output and no page.
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(err.str(), "quorvane-convert: " + c.message + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(std::filesystem::exists(dir / "o.htm"));
        EXPECT_FALSE(namedFifo.Rescued() || (userFifo && userFifo->Rescued()))
            << "waited on a FIFO";
        // The FIFO is dropped and its path removed so the next case finds no user file there.
        userFifo.reset();
        std::filesystem::remove(userFile);
    }
}

TEST_F(BatchRunTest, AUnicodeSettingsFileIsReadWithAWarning) {
    testing::WriteCp932Lines(dir / "a.txt", {"## rule"});
    // A UTF-8 file with a byte order mark and CRLF line ends, holding one rule whose replacement
    // ends in a character outside code page 932.
    testing::WriteBytes(dir / "s.ini", "\xEF\xBB\xBF[Convert]\r\nSeting=1\r\nCount=1\r\n"
                                       "List1-1=##\r\nList2-1=<HR>☃\r\n");
    EXPECT_EQ(Run({"--settings", dir / "s.ini", "-o", dir / "o.htm", dir / "a.txt"}), 0);
    // The file is still used, with one warning naming the encoding found and pointing to
    // --save-settings.
    EXPECT_EQ(err.str(), "quorvane-convert: warning: settings file \"" + dir / "s.ini" +
                             "\" is in UTF-8 with a byte order mark, not in code page 932 as "
                             "expected; read as UTF-8 with a byte order mark (--save-settings "
                             "writes it in the expected form)\n");
    std::vector<std::string> page = testing::ReadPageLines(dir / "o.htm");
    // The character with no code page 932 form reaches the page as a numeric character reference.
    EXPECT_NE(std::find(page.begin(), page.end(), "<HR>&#9731;"), page.end());
}

// --save-settings writes what --print-settings shows, and a run with the saved file writes the
// same pages as a run with the file it came from: here a header the run uses although the
// window would not keep it, and a footer the window would keep although the run does not use
// it.
TEST_F(BatchRunTest, SavedSettingsGiveTheSameRunAsTheirSource) {
    testing::WriteCp932Lines(dir / "a.txt", {"Subject: 件名", "## rule", "body"});
    testing::WriteCp932Lines(dir / "head.htm", {"<P>head</P>"});
    testing::WriteCp932Lines(dir / "source.ini",
                             {"[Settings]", "FutCheck=1", "[Convert]", "Seting=1", "Count=1",
                              "List1-1=##", "List2-1=<HR>", "[Head]", "Seting=1", "BackCol=FFFFCC",
                              "HedName=" + dir / "head.htm", "[Fut]", "Seting=0",
                              "FutText=<ADDRESS>not used</ADDRESS>"});
    // Printing the source file's settings keeps [Head] with Seting=1 and [Fut] with Seting=0, the
    // two cases named above.
    ASSERT_EQ(Run({"--settings", dir / "source.ini", "--print-settings"}), 0);
    const std::string printed = out.str();
    EXPECT_NE(printed.find("[Head]\nSeting=1\n"), std::string::npos);
    EXPECT_NE(printed.find("[Fut]\nSeting=0\n"), std::string::npos);

    // Saving writes only the file: nothing on output or error.
    ASSERT_EQ(Run({"--settings", dir / "source.ini", "--save-settings", dir / "saved.ini"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    // The saved file prints exactly like its source.
    ASSERT_EQ(Run({"--settings", dir / "saved.ini", "--print-settings"}), 0);
    EXPECT_EQ(out.str(), printed);

    // Pages from the source and from the saved file are compared byte for byte.
    ASSERT_EQ(Run({"--settings", dir / "source.ini", "-o", dir / "from-source.htm", dir / "a.txt"}),
              0);
    ASSERT_EQ(Run({"--settings", dir / "saved.ini", "-o", dir / "from-saved.htm", dir / "a.txt"}),
              0);
    const std::string page = testing::ReadBytes(dir / "from-source.htm");
    EXPECT_NE(page.find("<P>head</P>"), std::string::npos) << "the header file is used";
    EXPECT_EQ(page.find("not used"), std::string::npos);
    EXPECT_EQ(testing::ReadBytes(dir / "from-saved.htm"), page);

    // Saving into a folder that does not exist gives status 1 and the system's reason.
    EXPECT_EQ(Run({"--no-settings", "--save-settings", dir / "no-folder/s.ini"}), 1);
    EXPECT_EQ(err.str(), "quorvane-convert: cannot write settings file \"" +
                             dir / "no-folder/s.ini" + "\": No such file or directory\n");
}

// On a terminal, a control character from a settings file is shown, not acted on.
TEST_F(BatchRunTest, ControlCharactersAreEscapedOnATerminalOnly) {
    testing::WriteCp932Lines(dir / "a.txt", {"Message: 1", "x"});
    // One value holds an escape sequence and a BEL; the child page name gets an escape sequence
    // too.
    testing::WriteCp932Lines(dir / "s.ini", {"[TextFile]", "FileSepText=<HR>\x1B]0;title\x07",
                                             "[Option]", "Seting=1", "ChildFileName=c\x1B[2J"});
    const std::vector<std::string> print = {"--settings", dir / "s.ini", "--print-settings"};
    const std::vector<std::string> run = {"--settings",      dir / "s.ini", "--split",
                                          "--overwrite=yes", "-o",          dir / "o.htm",
                                          dir / "a.txt"};
    // On a terminal, the escape and BEL are printed as the literal text \x1B and \x07; the doubled
    // backslash in the C++ literal is one backslash in the output.
    ASSERT_EQ(Run(print, "", true), 0);
    EXPECT_NE(out.str().find("FileSepText=<HR>\\x1B]0;title\\x07\n"), std::string::npos);
    // When output is not a terminal, the same bytes are printed raw.
    ASSERT_EQ(Run(print, "", false), 0);
    EXPECT_NE(out.str().find("FileSepText=<HR>\x1B]0;title\x07\n"), std::string::npos);
    ASSERT_EQ(Run(run, "", true), 0);
    // The child page name comes from ChildFileName followed by the counter (c… then 0000.htm), and
    // its listing is escaped only on a terminal.
    EXPECT_NE(out.str().find(dir / "c\\x1B[2J0000.htm\n"), std::string::npos) << out.str();
    ASSERT_EQ(Run(run, "", false), 0);
    EXPECT_NE(out.str().find(dir / "c\x1B[2J0000.htm\n"), std::string::npos) << out.str();
}

// Whatever goes to standard output, a failure to write it is told and the status is 1, also
// after a run that wrote its pages.
TEST_F(BatchRunTest, AFailedStandardOutputEndsWithStatusOne) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    const struct {
        const char* why;
        std::vector<std::string> args;
        bool closed;
        std::string reason;
    } cases[] = {
        {"--print-settings on a full disk",
         {"--no-settings", "--print-settings"},
         false,
         "No space left on device"},
        {"--help on a full disk", {"--help"}, false, "No space left on device"},
        {"the pages written, on a full disk",
         {"--no-settings", "-o", dir / "o.htm", dir / "a.txt"},
         false,
         "No space left on device"},
        {"the pages written, with standard output closed",
         {"--no-settings", "-o", dir / "o.htm", dir / "a.txt"},
         true,
         "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a fresh /dev/full descriptor, so writes through it fail with ENOSPC. In
        // the closed case, -1 is passed instead, giving EBADF.
        int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        DescriptorOutput buffer(c.closed ? -1 : full);
        std::ostream failing(&buffer);
        std::istringstream in;
        err.str("");
        // RunBatch itself returns 0. The failure surfaces only when ConfirmOutput checks the
        // stream and adds the reason line.
        int status = RunBatch(c.args, in, failing, err, false, false);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ConfirmOutput(status, failing, err), 1);
        EXPECT_EQ(err.str(),
                  "quorvane-convert: cannot write to standard output: " + c.reason + "\n");
        ::close(full);
    }
    // A stream that never failed leaves status 0 and adds nothing.
    std::ostringstream fine;
    EXPECT_EQ(ConfirmOutput(0, fine, err), 0);
    // Setting badbit by hand gives a failure with no system error. The line then has no reason,
    // and status 2 is kept rather than lowered to 1.
    fine.setstate(std::ios::badbit);
    err.str("");
    EXPECT_EQ(ConfirmOutput(2, fine, err), 2) << "a failure already told stays as it is";
    EXPECT_EQ(err.str(), "quorvane-convert: cannot write to standard output\n");
}

TEST_F(BatchRunTest, JoinOptionsOverrideTheSettingsFile) {
    // The file turns joining off with FileAddCheck=0.
    WriteSettingsFile(dir / "s.ini", "0");
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    const std::string settingsFile = dir / "s.ini";
    EXPECT_EQ(Run({"--settings", settingsFile, "-o", dir / "o.htm", dir / "a.txt", dir / "b.txt"}),
              0);
    // Without an option, the file's choice gives an index page plus one page per input.
    EXPECT_EQ(out.str(), dir / "o.htm" + "\n" + dir / "a.htm" + "\n" + dir / "b.htm" + "\n")
        << "index mode from the file";
    // --join overrides the file, so only the single joined page is listed.
    EXPECT_EQ(Run({"--settings", settingsFile, "--join", "-o", dir / "o.htm", dir / "a.txt",
                   dir / "b.txt"}),
              0);
    EXPECT_EQ(out.str(), dir / "o.htm" + "\n");
    // The printed settings show the override, with FileAddCheck=1 and the file's separator kept.
    EXPECT_EQ(Run({"--settings", settingsFile, "--join", "--print-settings"}), 0);
    EXPECT_NE(out.str().find("[TextFile]\nFileAddCheck=1\nFileSepText=<BR>\n"), std::string::npos);
}

TEST_F(BatchRunTest, ExtensionOptionsOverrideTheSettingsFile) {
    testing::WriteCp932Lines(dir / "s.ini", {"[Extension]", "InputCode=4", "PageCode=1",
                                             "CharsetMeta=1", "PageForm=1", "NavLinks=1",
                                             "MailHeaders=From,Subject", "IndexOrder=2",
                                             "SaveAttachments=0", "HideAddresses=1"});
    const std::string settingsFile = dir / "s.ini";
    // Printing shows each value the file set, with defaults filled in for MailMode, TextLinks,
    // ThreadIndex and SearchIndex.
    EXPECT_EQ(Run({"--settings", settingsFile, "--print-settings"}), 0);
    EXPECT_TRUE(out.str().ends_with("[Extension]\nInputCode=4\nPageCode=1\nCharsetMeta=1\n"
                                    "MailMode=0\nNavLinks=1\nTextLinks=0\nPageForm=1\n"
                                    "ThreadIndex=0\nMailHeaders=From,Subject\nIndexOrder=2\n"
                                    "SaveAttachments=0\nHideAddresses=1\nSearchIndex=0\n"))
        << "the file's choices";
    // Given options replace the file's values. For example, euc-jp gives InputCode=2, shift_jis
    // gives PageCode=0, classic gives PageForm=0 and date gives IndexOrder=1. CharsetMeta,
    // NavLinks and HideAddresses keep the file's 1.
    EXPECT_EQ(Run({"--settings", settingsFile, "--input-encoding=euc-jp",
                   "--page-encoding=shift_jis", "--page-form=classic", "--mail", "--text-links",
                   "--thread-index", "--mail-headers=Date, Subject", "--index-order", "date",
                   "--attachments", "--search", "--print-settings"}),
              0);
    EXPECT_TRUE(out.str().ends_with("[Extension]\nInputCode=2\nPageCode=0\nCharsetMeta=1\n"
                                    "MailMode=1\nNavLinks=1\nTextLinks=1\nPageForm=0\n"
                                    "ThreadIndex=1\nMailHeaders=Date, Subject\nIndexOrder=1\n"
                                    "SaveAttachments=1\nHideAddresses=1\nSearchIndex=1\n"))
        << "given options win; a switch not given keeps the file's tick";
    // date-desc gives IndexOrder=2, and "--mail-headers=" with nothing after it prints an empty
    // MailHeaders rather than a default.
    EXPECT_EQ(Run({"--no-settings", "--no-attachments", "--hide-addresses", "--index-order",
                   "date-desc", "--mail-headers=", "--print-settings"}),
              0);
    EXPECT_TRUE(out.str().ends_with("MailHeaders=\nIndexOrder=2\nSaveAttachments=0\n"
                                    "HideAddresses=1\nSearchIndex=0\n"))
        << "an empty header list is a choice too";
    // Values outside the allowed words, or a header list with a colon, give status 2 and one line
    // naming the accepted forms.
    EXPECT_EQ(Run({"--page-form=html", "--print-settings"}), 2);
    EXPECT_EQ(err.str(), "quorvane-convert: invalid argument 'html' for '--page-form' (use "
                         "classic or html5)\n");
    EXPECT_EQ(Run({"--mail-headers=From:", "--print-settings"}), 2);
    EXPECT_EQ(err.str(), "quorvane-convert: invalid argument 'From:' for '--mail-headers' (use "
                         "header names separated by commas, such as From,To,Cc,Date,Subject)\n");
}

TEST_F(BatchRunTest, PrintSettingsPrintsTheEffectiveSettingsAndRunsNothing) {
    // Inputs and -o are given, yet nothing is converted: output holds only the printed settings
    // and no page appears.
    EXPECT_EQ(Run({"--no-settings", "--print-settings", "-o", dir / "o.htm", dir / "a.txt"}), 0);
    EXPECT_EQ(out.str(), settings::FormatSettingsForPrint(settings::FirstStartBatchSettings()));
    // The first-start settings begin with joining on.
    EXPECT_EQ(out.str().rfind("[TextFile]\nFileAddCheck=1\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.htm"));
}

// Code page 932 text with the settings of a first start gives the pages it always gave.
TEST_F(BatchRunTest, CodePage932TextGivesThePagesItAlwaysGave) {
    // The expected pages come from the test data folder; the macro is a string literal joined to
    // this path at compile time.
    const std::string expected = QUORVANE_TEST_DATA "/reading-circle-pages/";
    EXPECT_EQ(Run({"--no-settings", "--split", "-t", "読書会", "-o", dir / "index.htm",
                   QUORVANE_EXAMPLES "/reading-circle-1996-10.txt"}),
              0);
    // The main page and the three child pages are each compared byte for byte.
    for (const char* page : {"index.htm", "Chil0000.htm", "Chil0001.htm", "Chil0002.htm"})
        EXPECT_EQ(testing::ReadBytes(dir / page), testing::ReadBytes(expected + page)) << page;
}

// A mailing list's archive with the settings of a first start: one child page per message,
// whatever its encodings, listed under its decoded subject.
TEST_F(BatchRunTest, MailArchivesAreSplitIntoOnePagePerDecodedMessage) {
    // Three messages separated by mbox "From " lines. The first is MIME ISO-2022-JP, the second is
    // base64 UTF-8, and the third has neither MIME-Version nor Content-Type. The headers use
    // encoded words.
    testing::WriteBytes(
        dir / "list.mbox",
        "From yamada@example.jp Thu Oct  3 09:05:00 1996\n"
        "Received: from mail.example.jp by relay.example.jp\n"
        "\twith SMTP id AA01234; Thu, 3 Oct 1996 09:05:00 +0900\n"
        "Message-ID: <199610030905.AA01234@mail.example.jp>\n"
        "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <yamada@example.jp>\n"
        "To: reading@example.jp\n"
        "Subject: =?ISO-2022-JP?B?GyRCPT03biRORkk9cTJxJE4kKkNOJGkkOxsoQg==?=\n"
        "Date: Thu, 03 Oct 1996 09:05:00 +0900\n"
        "MIME-Version: 1.0\n"
        "Content-Type: text/plain; charset=ISO-2022-JP\n"
        "\n"
        "\x1B$B3'$5$s!\"$3$s$K$A$O!#\x1B(B\n"
        "\x1B$B2q>l$O8xL14[\x1B(B <2F> \x1B$B$G$9!#\x1B(B\n"
        "\n"
        "From suzuki@example.jp Fri Oct  4 21:30:12 1996\n"
        "Received: from relay.example.jp\n"
        "Message-ID: <reply1@example.jp>\n"
        "In-Reply-To: <199610030905.AA01234@mail.example.jp>\n"
        "From: =?UTF-8?B?6Yi05pyoIOiKseWtkA==?= <suzuki@example.jp>\n"
        "To: reading@example.jp\n"
        "Subject: =?UTF-8?B?UmU6IOWNgeaciOOBruiqreabuOS8muOBruOBiuefpeOCieOBmw==?=\n"
        "Date: Fri, 04 Oct 1996 21:30:12 +0900\n"
        "Content-Type: text/plain; charset=UTF-8\n"
        "Content-Transfer-Encoding: base64\n"
        "\n"
        // "UTF-8 の本文です。", "Message: これは本文の行です", "  From here on, 二行目"
        "VVRGLTgg44Gu5pys5paH44Gn44GZ44CCDQpNZXNzYWdlOiDjgZPjgozjga/mnKzmlofjga7ooYzj\n"
        "gafjgZkNCiAgRnJvbSBoZXJlIG9uLCDkuozooYznm64NCg==\n"
        "\n"
        "From sato@example.jp Sat Oct  5 08:00:00 1996\n"
        "From: sato@example.jp\n"
        "To: reading@example.jp\n"
        "Subject: =?ISO-2022-JP?B?GyRCPCEycyROMl1Caj9ePXEbKEI=?=\n"
        "Date: Sat, 05 Oct 1996 08:00:00 +0900\n"
        "\n"
        "\x1B$B2]Bj?^=q$O!VK7$C$A$c$s!W$G$9!#\x1B(B\n");
    // --mail reads the input as an mbox, and --charset-meta adds the Content-Type META line
    // expected in every page below.
    EXPECT_EQ(Run({"--no-settings", "--mail", "--split", "--charset-meta", "-t", "読書会", "-o",
                   dir / "index.htm", dir / "list.mbox"}),
              0);
    EXPECT_EQ(err.str(), "");

    using Lines = std::vector<std::string>;
    // Builds a page's expected lines: the version comment, the head with the charset META and
    // title, the given body, then a blank line and </HTML>.
    auto page = [](const std::string& title, const Lines& body) {
        Lines lines = {
            "<!-- Quorvane Version 1.21 -->",
            "<HTML>",
            "<HEAD>",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">",
            "<TITLE>" + title + "</TITLE>",
            "</HEAD>"};
        lines.insert(lines.end(), body.begin(), body.end());
        lines.insert(lines.end(), {"", "</HTML>"});
        return lines;
    };
    // Builds one index table row: number, sender, date and a link from the child page name to the
    // decoded subject.
    auto row = [](int n, const std::string& sender, const std::string& date,
                  const std::string& child, const std::string& title) {
        return "<TR><TD><RIGHT>" + std::to_string(n) + "</RIGHT></TD><TD>" + sender +
               "</TD><TD>" + date + "</TD><TD><A HREF=\"" + child + "\">" + title +
               "</A></TD></TR>";
    };
    // The rule line above and below the index table.
    const std::string rule = "<HR NOSHADE SIZE=2 WIDTH=100% ALIGN=CENTER>";
    // Rows come from the messages themselves: the sender's name, the date as a reader reads
    // it, the decoded subject; the capture lists of the first start would have taken To:.
    EXPECT_EQ(
        testing::ReadPageLines(dir / "index.htm"),
        page("読書会",
             {rule, "<UL>", "<TABLE BORDER=\"2\" CELLPADDING=\"2\">",
              "<TR><TD><CENTER> No. </CENTER></TD><TD><CENTER>掲載者</CENTER></TD><TD>"
              "<CENTER>掲載日</CENTER></TD><TD><CENTER>タイトル</CENTER></TD></TR>",
              row(1, "山田 太郎", "1996/10/03 09:05", "Chil0000.htm", "十月の読書会のお知らせ"),
              row(2, "鈴木 花子", "1996/10/04 21:30", "Chil0001.htm",
                  "Re: 十月の読書会のお知らせ"),
              row(3, "sato@example.jp", "1996/10/05 08:00", "Chil0002.htm", "次回の課題図書"),
              "</TABLE>", "</UL>", rule}));
    // A child page shows the chosen headers only, then the body.
    EXPECT_EQ(testing::ReadPageLines(dir / "Chil0000.htm"),
              page("十月の読書会のお知らせ - 読書会",
                   {"<PRE>", "<B>From:</B> 山田 太郎 &ltyamada@example.jp&gt",
                    "<B>To:</B> reading@example.jp", "<B>Date:</B> 1996/10/03 09:05",
                    "<B>Subject:</B> 十月の読書会のお知らせ", "", "皆さん、こんにちは。",
                    "会場は公民館 &lt2F&gt です。", "</PRE>"}));
    // Body lines that look like the old marker or an mbox "From " line stay as they are.
    EXPECT_EQ(testing::ReadPageLines(dir / "Chil0001.htm"),
              page("Re: 十月の読書会のお知らせ - 読書会",
                   {"<PRE>", "<B>From:</B> 鈴木 花子 &ltsuzuki@example.jp&gt",
                    "<B>To:</B> reading@example.jp", "<B>Date:</B> 1996/10/04 21:30",
                    "<B>Subject:</B> Re: 十月の読書会のお知らせ", "", "UTF-8 の本文です。",
                    "Message: これは本文の行です", "  From here on, 二行目", "</PRE>"}));
    // The third message has no display name, so the bare address is shown. Its body, sent with no
    // MIME headers, still comes out decoded. As in the other pages, < and > are written as &lt and
    // &gt with no semicolon.
    EXPECT_EQ(testing::ReadPageLines(dir / "Chil0002.htm"),
              page("次回の課題図書 - 読書会",
                   {"<PRE>", "<B>From:</B> sato@example.jp", "<B>To:</B> reading@example.jp",
                    "<B>Date:</B> 1996/10/05 08:00", "<B>Subject:</B> 次回の課題図書", "",
                    "課題図書は「坊っちゃん」です。", "</PRE>"}));
}

} // namespace
} // namespace quorvane::cli
