#include "cli/batch_run.h"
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

} // namespace
} // namespace quorvane::cli
