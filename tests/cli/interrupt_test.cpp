// The batch converter as a program, interrupted part-way through a long split.

#include "engine/files/output_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvane::cli {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

// Forks the converter with stdin and stdout on /dev/null and stderr truncated into errorFile, so
// the test reads exactly what this run reported. The parent gets the child's pid, or -1 if fork
// failed; if exec fails, the child exits with 127 instead of returning into the test.
pid_t StartConverter(const std::vector<std::string>& arguments, const std::string& errorFile) {
    pid_t child = ::fork();
    if (child != 0)
        return child;
    int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = ::open("/dev/null", O_RDWR);
    ::dup2(none, STDIN_FILENO);
    ::dup2(none, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // argv[0] is the program path, then the arguments, then the null that execv needs to end the
    // list.
    std::vector<char*> argv = {const_cast<char*>(QUORVANE_CONVERT)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(QUORVANE_CONVERT, argv.data());
    ::_exit(127);
}

// Polls once a millisecond for up to 30000 tries, about half a minute, then reports whether the
// path exists, so a run that never gets there fails the assertion instead of hanging the test.
bool WaitFor(const std::string& path) {
    for (int i = 0; i < 30000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::filesystem::exists(path);
}

TEST(Interrupt, SigintAndSigtermRemoveThePagesInProgressAndKeepTheOldMainPage) {
    TempFolder dir;
    TempFolder logs;
    const std::string errorFile = logs / "stderr.txt";
    // Far more messages than the run gets through before the signal, however loaded the
    // machine: the test waits for the eleventh page, then signals at once.
    constexpr int kMessages = 200000;
    std::string archive;
    std::string mbox;
    // Builds two archives of kMessages each: a text with a "Message:" marker line and CRLF endings
    // per message, and an mbox with a "From " line per message.
    for (int i = 0; i < kMessages; ++i) {
        archive +=
            "Message: " + std::to_string(i) + "\r\nSubject: s\r\n" + std::string(80, 'x') + "\r\n";
        mbox += "From a@example.jp Thu Mar 18 07:45:12 2010\nSubject: " + std::to_string(i) +
                "\n\n" + std::string(80, 'x') + "\n\n";
    }
    testing::WriteBytes(dir / "in.txt", archive);
    testing::WriteBytes(dir / "in.mbox", mbox);
    archive.clear();
    mbox.clear();
    const struct {
        const char* why;
        std::vector<std::string> options;
        const char* input;
    } runs[] = {
        {"a text split at its markers", {}, "in.txt"},
        // The signal reaches the thread that writes the pages, not a worker.
        {"mail decoded on worker threads", {"--mail", "--jobs=3"}, "in.mbox"},
    };
    const struct {
        int signal;
        const char* said;
    } cases[] = {{SIGINT, "interrupted"}, {SIGTERM, "terminated"}};
    for (const auto& run : runs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(run.why) + ", " + c.said);
            // Empties the folder of everything but the two inputs, so pages from the previous case
            // are not counted in this one.
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                if (entry.path().filename() != "in.txt" && entry.path().filename() != "in.mbox")
                    std::filesystem::remove_all(entry.path());
            // A known old main page lets the test check that the interrupted run left it
            // untouched.
            testing::WriteBytes(dir / "out.htm", "the old main page");
            std::vector<std::string> arguments = {"--no-settings", "--split", "-o", dir / "out.htm",
                                                  dir / run.input};
            // The run's own options go first; the rest of the arguments is the same for every
            // case.
            arguments.insert(arguments.begin(), run.options.begin(), run.options.end());
            pid_t converter = StartConverter(arguments, errorFile);
            // Chil0010.htm is the eleventh child page counting from Chil0000, so at least eleven
            // pages exist when the signal is sent, which EXPECT_GE below relies on.
            ASSERT_TRUE(WaitFor(dir / "Chil0010.htm"));
            ::kill(converter, c.signal);
            int status = 0;
            ASSERT_EQ(::waitpid(converter, &status, 0), converter);
            // The converter must die of the signal itself, not exit with a status of its own.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;

            EXPECT_EQ(ReadBytes(dir / "out.htm"), "the old main page");
            std::size_t pages = 0;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                std::string name = entry.path().filename().string();
                // No temporary page name may be left anywhere in the folder.
                EXPECT_FALSE(engine::IsTemporaryPageName(name)) << name;
                if (name.rfind("Chil", 0) == 0) {
                    ++pages;
                    std::string page = ReadBytes(entry.path().string());
                    // Each remaining child page must be complete, ending with the closing HTML tag
                    // and CRLF.
                    EXPECT_EQ(page.substr(page.size() - 9), "</HTML>\r\n") << name;
                }
            }
            EXPECT_GE(pages, 11u);
            // Fewer pages than messages shows the run really was cut short.
            EXPECT_LT(pages, static_cast<std::size_t>(kMessages));
            std::string said = ReadBytes(errorFile);
            const std::string start =
                std::string("quorvane-convert: ") + c.said + " in text 1 of 1: ";
            ASSERT_EQ(said.rfind(start, 0), 0u) << said;
            // A page renamed into place a moment before the signal may not have been counted
            // yet.
            std::size_t told = std::stoul(said.substr(start.size()));
            // stoul reads the count that follows the fixed prefix and stops at the first
            // non-digit.
            EXPECT_TRUE(told == pages || told + 1 == pages) << said << pages;
            EXPECT_NE(said.find(" finished pages are in place; the pages in progress, the main "
                                "page among them, keep their old contents\n"),
                      std::string::npos)
                << said;
        }
    }
}

} // namespace
} // namespace quorvane::cli
