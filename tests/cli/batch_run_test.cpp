#include "cli/batch_run.h"
#include "engine/output_folder.h"
#include "settings/batch_settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorvane::cli {
namespace {

using testing::TempFolder;

class BatchRunTest : public ::testing::Test {
protected:
    int Run(const std::vector<std::string>& args, const std::string& typed = "") {
        std::istringstream in(typed);
        out.str("");
        err.str("");
        return RunBatch(args, in, out, err, false, false);
    }

    TempFolder dir;
    testing::ScopedConfigHome config;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(BatchRunTest, PrintsEveryPageWrittenMainPageFirst) {
    testing::WriteCp932Lines(dir / "a.txt", {"intro", "Message: 1", "Subject: 件名です"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    EXPECT_EQ(Run({dir / "a.txt", dir / "b.txt", "--split", "-t", "日記", "-o", dir / "log.htm"}),
              0);
    EXPECT_EQ(out.str(), dir / "log.htm" + "\n" + dir / "Chil0000.htm" + "\n");
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> page = testing::ReadPageLines(dir / "log.htm");
    EXPECT_EQ(page[3], "<TITLE>日記</TITLE>");
    EXPECT_EQ(std::count(page.begin(), page.end(), "<HR SIZE=8>"), 1) << "joined by default";
}

TEST_F(BatchRunTest, NoJoinWritesAPagePerInput) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    EXPECT_EQ(Run({"--no-join", "-o", dir / "index.htm", dir / "a.txt", dir / "b.txt"}), 0);
    EXPECT_EQ(out.str(), dir / "index.htm" + "\n" + dir / "a.htm" + "\n" + dir / "b.htm" + "\n");
}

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
    EXPECT_EQ(Run({"-o", "/dev/full", dir / "a.txt"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("No space left on device"), std::string::npos);
}

TEST_F(BatchRunTest, UsageErrorsExitTwoWithOneLine) {
    EXPECT_EQ(Run({"--overwrite=perhaps", "-o", "x", "a"}), 2);
    EXPECT_EQ(err.str(),
              "quorvane-convert: invalid argument 'perhaps' for '--overwrite' (use ask, yes or no)\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_EQ(out.str().rfind("Usage: quorvane-convert", 0), 0u);
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out.str(), "quorvane-convert (Quorvane) 1.21\n");
}

TEST_F(BatchRunTest, OverwriteAnswerDecidesAboutExistingChildPages) {
    testing::WriteCp932Lines(dir / "a.txt", {"Message: 1", "new"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    testing::WriteBytes(dir / "Chil0000.htm", "old");
    const std::vector<std::string> run = {"--split", "-q", "-o", dir / "out.htm", dir / "a.txt",
                                          dir / "b.txt"};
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

    EXPECT_EQ(Run(with("--overwrite=yes")), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(testing::ReadBytes(dir / "Chil0000.htm").find("new"), std::string::npos);
}

TEST_F(BatchRunTest, ASecondRunIntoAFolderInUseFailsAtOnce) {
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    engine::OutputFolderLock otherRun;
    ASSERT_EQ(otherRun.TryTake(dir.path().string()), 0);
    EXPECT_EQ(Run({"-o", dir / "out.htm", dir / "a.txt"}), 1);
    EXPECT_EQ(err.str(), "quorvane-convert: 変換を開始できません。\nquorvane-convert: "
                         "出力ファイルのフォルダには別の変換が書き込んでいます: " +
                             dir.path().string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.htm"));
}

// A settings file with one rule, "##" to "<HR>", and the given file-joining choice.
void WriteSettingsFile(const std::string& path, const char* fileAddCheck) {
    testing::WriteCp932Lines(path, {"[TextFile]", std::string("FileAddCheck=") + fileAddCheck,
                                    "FileSepText=<BR>", "[Convert]", "Seting=1", "Count=1",
                                    "List1-1=##", "List2-1=<HR>"});
}

TEST_F(BatchRunTest, SettingsComeFromTheNamedFileTheUsersFileOrTheFirstStart) {
    testing::WriteCp932Lines(dir / "a.txt", {"## rule", "---- rule"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    const std::vector<std::string> inputs = {dir / "a.txt", dir / "b.txt", "-o", dir / "o.htm"};
    auto converted = [&](std::vector<std::string> options) {
        options.insert(options.end(), inputs.begin(), inputs.end());
        EXPECT_EQ(Run(options), 0) << err.str();
        return testing::ReadPageLines(dir / "o.htm");
    };
    auto has = [](const std::vector<std::string>& page, const std::string& line) {
        return std::find(page.begin(), page.end(), line) != page.end();
    };

    WriteSettingsFile(dir / "mine.ini", "1");
    std::vector<std::string> page = converted({"--settings", dir / "mine.ini"});
    EXPECT_TRUE(has(page, "<HR>") && has(page, "---- rule") && has(page, "<BR>"));

    std::filesystem::create_directories(config.path() / "Quorvane");
    WriteSettingsFile(config.path() / "Quorvane/Quorvane.INI", "1");
    page = converted({});
    EXPECT_TRUE(has(page, "<HR>")) << "the user's settings file";
    page = converted({"--no-settings"});
    EXPECT_TRUE(has(page, "## rule") && has(page, "<HR SIZE=2>")) << "first-start rules";
    EXPECT_EQ(err.str(), "");

    page = converted({"--settings", dir / "missing.ini"});
    EXPECT_TRUE(has(page, "<HR SIZE=2>"));
    EXPECT_EQ(err.str(), "quorvane-convert: warning: settings file \"" + dir / "missing.ini" +
                             "\" not found; using the first-start settings\n");
}

TEST_F(BatchRunTest, JoinOptionsOverrideTheSettingsFile) {
    WriteSettingsFile(dir / "s.ini", "0");
    testing::WriteCp932Lines(dir / "a.txt", {"a"});
    testing::WriteCp932Lines(dir / "b.txt", {"b"});
    const std::string settingsFile = dir / "s.ini";
    EXPECT_EQ(Run({"--settings", settingsFile, "-o", dir / "o.htm", dir / "a.txt", dir / "b.txt"}),
              0);
    EXPECT_EQ(out.str(), dir / "o.htm" + "\n" + dir / "a.htm" + "\n" + dir / "b.htm" + "\n")
        << "index mode from the file";
    EXPECT_EQ(Run({"--settings", settingsFile, "--join", "-o", dir / "o.htm", dir / "a.txt",
                   dir / "b.txt"}),
              0);
    EXPECT_EQ(out.str(), dir / "o.htm" + "\n");
    EXPECT_EQ(Run({"--settings", settingsFile, "--join", "--print-settings"}), 0);
    EXPECT_NE(out.str().find("[TextFile]\nFileAddCheck=1\nFileSepText=<BR>\n"), std::string::npos);
}

TEST_F(BatchRunTest, PrintSettingsPrintsTheEffectiveSettingsAndRunsNothing) {
    EXPECT_EQ(Run({"--no-settings", "--print-settings", "-o", dir / "o.htm", dir / "a.txt"}), 0);
    EXPECT_EQ(out.str(), settings::FormatSettingsForPrint(settings::FirstStartBatchSettings()));
    EXPECT_EQ(out.str().rfind("[TextFile]\nFileAddCheck=1\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.htm"));
}

} // namespace
} // namespace quorvane::cli
