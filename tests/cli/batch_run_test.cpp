#include "cli/batch_run.h"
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
    testing::WriteBytes(dir / "Chil0000.htm", "old");
    EXPECT_EQ(Run({"--split", "--overwrite=no", "-o", dir / "out.htm", dir / "a.txt"}), 0);
    EXPECT_EQ(testing::ReadBytes(dir / "Chil0000.htm"), "old");
    EXPECT_EQ(out.str(), dir / "out.htm" + "\n");
    EXPECT_EQ(Run({"--split", "--overwrite=yes", "-o", dir / "out.htm", dir / "a.txt"}), 0);
    EXPECT_NE(testing::ReadBytes(dir / "Chil0000.htm").find("new"), std::string::npos);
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

TEST_F(BatchRunTest, ExtensionOptionsOverrideTheSettingsFile) {
    testing::WriteCp932Lines(dir / "s.ini", {"[Extension]", "InputCode=4", "PageCode=1",
                                             "CharsetMeta=1", "PageForm=1", "NavLinks=1"});
    const std::string settingsFile = dir / "s.ini";
    EXPECT_EQ(Run({"--settings", settingsFile, "--print-settings"}), 0);
    EXPECT_TRUE(out.str().ends_with("[Extension]\nInputCode=4\nPageCode=1\nCharsetMeta=1\n"
                                    "MailMode=0\nNavLinks=1\nTextLinks=0\nPageForm=1\n"
                                    "ThreadIndex=0\n"))
        << "the file's choices";
    EXPECT_EQ(Run({"--settings", settingsFile, "--input-encoding=euc-jp",
                   "--page-encoding=shift_jis", "--page-form=classic", "--mail", "--text-links",
                   "--thread-index", "--print-settings"}),
              0);
    EXPECT_TRUE(out.str().ends_with("[Extension]\nInputCode=2\nPageCode=0\nCharsetMeta=1\n"
                                    "MailMode=1\nNavLinks=1\nTextLinks=1\nPageForm=0\n"
                                    "ThreadIndex=1\n"))
        << "given options win; a switch not given keeps the file's tick";
    EXPECT_EQ(Run({"--page-form=html", "--print-settings"}), 2);
    EXPECT_EQ(err.str(), "quorvane-convert: invalid argument 'html' for '--page-form' (use "
                         "classic or html5)\n");
}

TEST_F(BatchRunTest, PrintSettingsPrintsTheEffectiveSettingsAndRunsNothing) {
    EXPECT_EQ(Run({"--no-settings", "--print-settings", "-o", dir / "o.htm", dir / "a.txt"}), 0);
    EXPECT_EQ(out.str(), settings::FormatSettingsForPrint(settings::FirstStartBatchSettings()));
    EXPECT_EQ(out.str().rfind("[TextFile]\nFileAddCheck=1\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.htm"));
}

} // namespace
} // namespace quorvane::cli
