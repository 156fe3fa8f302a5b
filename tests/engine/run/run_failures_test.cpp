/*
 * Checks how a conversion ends when it cannot start or cannot finish. Problems found before the
 * run are reported together in a single ReportError before BeginRun, and nothing is written;
 * failures during the run end with EndRun then ReportError, leave an earlier main page as it was
 * and list only the pages put in place. FailingPages wraps the real page files so writes run out
 * of room after a byte budget, and the long-line tests run in child processes so memory can be
 * measured and limited.
 */
#include "tests/engine/page_rows.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitized.h"

#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::testing {
namespace {

class RunFailuresTest : public EngineTest {
protected:
    RunFailuresTest() { settings.FileName = Input("in.txt", {"text"}); }

    // The host must have seen exactly one call, ReportError; the expected message is the fixed
    // first line followed by each given line after a newline, in the given order.
    void ExpectRefused(const Lines& messageLines) {
        engine::RunResult result = Run();
        EXPECT_EQ(result.outcome, engine::RunOutcome::Refused);
        EXPECT_TRUE(result.OutFileList.empty());
        ASSERT_EQ(host.calls, Lines{"ReportError"}) << "refused before BeginRun";
        std::string expected = "変換を開始できません。";
        for (const std::string& line : messageLines)
            expected += "\n" + line;
        EXPECT_EQ(host.errors[0], expected);
    }
};

TEST_F(RunFailuresTest, ProblemsFoundBeforeTheRunAreReportedTogetherAndNothingIsWritten) {
    // The existing input in the middle raises nothing, a folder given as input gets a reason of
    // its own, and all five problems come in one message in the order text files, header, footer,
    // output folder.
    settings.FileList = {dir / "missing.txt", settings.FileName, dir.path().string()};
    settings.HedName = dir / "nohead.txt";
    settings.FutName = dir / "nofoot.txt";
    settings.OutFile = dir / "nofolder/out.htm";
    ExpectRefused({
        "テキストファイルを開けません: " + dir / "missing.txt" + " (No such file or directory)",
        "テキストファイルを開けません: " + dir.path().string() + " (Is a directory)",
        "ヘッダーファイルを開けません: " + dir / "nohead.txt" + " (No such file or directory)",
        "フッターファイルを開けません: " + dir / "nofoot.txt" + " (No such file or directory)",
        "出力ファイルのフォルダがありません: " + dir / "nofolder",
    });
    EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));
}

TEST_F(RunFailuresTest, NothingToConvertOrNoMainPageIsRefused) {
    settings.FileName.clear();
    settings.OutFile.clear();
    // With both missing, the main page's line comes before the input's.
    ExpectRefused({"出力ファイルが指定されていません。", "テキストファイルが指定されていません。"});
}

TEST_F(RunFailuresTest, AMainPageThatIsAFolderIsRefused) {
    settings.OutFile = dir.path().string();
    ExpectRefused({"出力ファイルにフォルダが指定されています: " + dir.path().string()});
}

TEST_F(RunFailuresTest, TheMainPageIsNeverAFileTheRunReads) {
    const std::string input = settings.FileName;
    std::filesystem::create_symlink(input, dir / "link.htm");
    std::filesystem::create_directory(dir / "sub");
    const struct {
        const char* why;
        std::string outFile;
        std::function<void(engine::ConversionSettings&)> tweak;
    } cases[] = {
        {"the input itself", input, [](auto&) {}},
        {"the same path spelt otherwise", dir / "sub/../in.txt", [](auto&) {}},
        {"a link to the input", dir / "link.htm", [](auto&) {}},
        {"the header file", dir / "head.txt",
         [&](auto& s) { s.HedName = Input("head.txt", {"h"}); }},
        {"the footer file", dir / "foot.txt",
         [&](auto& s) { s.FutName = Input("foot.txt", {"f"}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh host and cleared header and footer names keep an earlier case from causing this
        // case's refusal.
        host = RecordingHost();
        settings.HedName.clear();
        settings.FutName.clear();
        c.tweak(settings);
        settings.OutFile = c.outFile;
        ExpectRefused({"出力ファイルが読み込むファイルと同じです: " + c.outFile});
    }
    EXPECT_EQ(ReadBytes(input), "text\r\n");
}

TEST_F(RunFailuresTest, AFullDiskEndsTheRunInOrder) {
    // /dev/full accepts the open but fails every write with ENOSPC, so the run starts and then
    // fails.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not writable here";
    settings.OutFile = "/dev/full";
    engine::RunResult result = Run();
    EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
    // The page is written in blocks, so the disk may fill up only when the page closes.
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front(), "BeginRun");
    EXPECT_EQ(Lines(host.calls.end() - 2, host.calls.end()), (Lines{"EndRun", "ReportError"}));
    EXPECT_EQ(host.errors[0], "変換を中断しました。\nファイルに書き込めません: /dev/full (No space "
                              "left on device)");
}

// Pages that accept a number of bytes in all, then fail as a full disk does.
class FailingPages : public engine::PageFiles {
public:
    // The budget is shared by all pages opened through this object and only ever shrinks.
    explicit FailingPages(std::size_t budget) : budget_(budget) {}
    int opened = 0;
    int published = 0;
    int discarded = 0;

    // Opens the real page and wraps it; a page the real files could not open comes back as null
    // and is not counted, with error as the real open set it.
    std::unique_ptr<engine::PageOutput> Open(const std::string& path, bool fresh,
                                             int& error) override {
        auto page = real_->Open(path, fresh, error);
        if (!page)
            return nullptr;
        ++opened;
        return std::make_unique<Page>(*this, std::move(page));
    }

private:
    // Holds a reference to its FailingPages, which must outlive every page it opened.
    class Page : public engine::PageOutput {
    public:
        Page(FailingPages& owner, std::unique_ptr<engine::PageOutput> real)
            : owner_(owner), real_(std::move(real)) {}
        // A write larger than what is left fails whole with ENOSPC and writes nothing; otherwise
        // the budget drops by its size. With 100 bytes left, a 60-byte write leaves 40 and a
        // second 60-byte write fails.
        int Write(const char* data, std::size_t size) override {
            if (size > owner_.budget_)
                return ENOSPC;
            owner_.budget_ -= size;
            return real_->Write(data, size);
        }
        // Publish and Discard are counted so the test can check that every opened page ended one
        // way or the other.
        int Publish() override {
            ++owner_.published;
            return real_->Publish();
        }
        void Discard() override {
            ++owner_.discarded;
            real_->Discard();
        }

    private:
        FailingPages& owner_;
        std::unique_ptr<engine::PageOutput> real_;
    };
    std::size_t budget_;
    std::unique_ptr<engine::PageFiles> real_ = engine::NewRealPageFiles();
};

TEST_F(RunFailuresTest, AWriteErrorInAChildPageClosesEveryPageAndReportsOnce) {
    settings.AutoSepCheck = true;
    Lines archive;
    // 2000 markers, each followed by a 100-byte line, make 2000 child pages; the budget of 153,600
    // bytes cannot hold them all, so writing fails partway.
    for (int i = 0; i < 2000; ++i)
        archive.insert(archive.end(), {"Message: " + std::to_string(i), std::string(100, 'x')});
    settings.FileName = Input("in.txt", archive);
    FailingPages pages(150 * 1024);
    engine::RunEnvironment environment;
    environment.files = &pages;
    engine::RunResult result = Run(environment);

    EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].rfind("変換を中断しました。\nファイルに書き込めません: ", 0), 0u);
    EXPECT_NE(host.errors[0].find("(No space left on device)"), std::string::npos);
    EXPECT_EQ(host.calls.back(), "ReportError");
    EXPECT_EQ(host.calls[host.calls.size() - 2], "EndRun");
    EXPECT_EQ(pages.published + pages.discarded, pages.opened) << "every page ended";
    // The page being written when the budget ran out and the main page are discarded; each child
    // page finished before then is published and listed.
    EXPECT_EQ(pages.discarded, 2) << "the child page in hand and the main page";
    EXPECT_EQ(result.OutFileList.size(), static_cast<std::size_t>(pages.published))
        << "the pages in place";
    EXPECT_GT(result.OutFileList.size(), 2u);
    EXPECT_LT(result.OutFileList.size(), 2001u) << "the run stopped at the failure";
    EXPECT_FALSE(std::filesystem::exists(settings.OutFile));
}

TEST_F(RunFailuresTest, AnInputThatVanishesDuringTheRunEndsIt) {
    class DeletingHost : public RecordingHost {
    public:
        // Deletes the second input as it is shown, after the checks before the run found it, so
        // the failure comes from reading it.
        void ShowInputFile(const std::string& path) override {
            RecordingHost::ShowInputFile(path);
            if (path.find("second") != std::string::npos)
                std::filesystem::remove(path);
        }
    } deleting;
    settings.FileList = {Input("first.txt", {"1"}), Input("second.txt", {"2"}),
                         Input("third.txt", {"3"})};
    WriteBytes(settings.OutFile, "the page of an earlier run");
    engine::RunResult result = engine::RunConversion(settings, deleting);
    EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
    EXPECT_EQ(deleting.errors, Lines{"変換を中断しました。\nファイルを読み込めません: " +
                                     dir / "second.txt" + " (No such file or directory)"});
    // The run stops at the second input, so the third is never shown.
    EXPECT_EQ(std::count(deleting.calls.begin(), deleting.calls.end(),
                         "ShowInputFile " + dir / "third.txt"),
              0);
    EXPECT_EQ(ReadBytes(settings.OutFile), "the page of an earlier run")
        << "the main page is replaced only when it is complete";
    EXPECT_TRUE(result.OutFileList.empty());
}

// The engine lays out no mail itself: a run in mail mode that was handed no mail layout fails
// before it writes a page, rather than write pages without their messages.
TEST_F(RunFailuresTest, MailModeWithoutAMailLayoutFailsAndWritesNothing) {
    settings.MailMode = true;
    WriteBytes(settings.OutFile, "the page of an earlier run");
    engine::RunResult result = Run();
    EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
    EXPECT_EQ(host.errors,
              Lines{"変換を中断しました。\n予期しないエラーです: mail mode without a mail layout"});
    EXPECT_EQ(ReadBytes(settings.OutFile), "the page of an earlier run");
    EXPECT_TRUE(result.OutFileList.empty());
}

#ifndef QUORVANE_SANITIZED
// An input of `head`, then `size` bytes in all of NUL bytes without a line end: a line with
// no end in sight, as /dev/zero gives, that takes no room on the disk.
std::string EndlessLine(const std::string& path, std::string_view head, off_t size) {
    WriteBytes(path, head);
    // Truncating to a size past the head fills the rest with NUL bytes without writing them; size
    // must exceed the head's length for the file to grow.
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}
#endif

TEST_F(RunFailuresTest, ALongLineIsHeldInMemoryOnceAndOneTooLongEndsTheRunInOrder) {
#ifdef QUORVANE_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator copies what it grows and needs the address space";
#else
    // 32 MiB on one line, the first line of a child page: read, escaped, written and captured.
    settings.AutoSepCheck = true;
    settings.FileName = EndlessLine(dir / "long.txt", "Message: 1\r\n", 32 << 20);
    // Run in a child so the run's peak memory is what RUSAGE_CHILDREN reports.
    int status = RunInChildProcess(
        [&] { ::_exit(Run().outcome == engine::RunOutcome::Succeeded ? 0 : 1); });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct rusage children {};
    ::getrusage(RUSAGE_CHILDREN, &children);
    // ru_maxrss counts KiB, so the bound is (32 + 16 + 32) * 1024 = 81,920 KiB, 80 MiB.
    EXPECT_LT(children.ru_maxrss, (32 + 32 / 2 + 32) * 1024) << "KiB at the peak";

    // 2 GiB with room for 512 MiB: the run fails as any failure does.
    settings.FileName = EndlessLine(dir / "endless.txt", "", off_t{2} << 30);
    WriteBytes(settings.OutFile, "old");
    std::string report = RunInChildProcessFor([&] {
        // The limit holds only in the child: 512 MiB of address space, a quarter of the 2 GiB
        // line, so growing the line fails and is reported as a failure to read the input.
        rlimit room{rlim_t{512} << 20, rlim_t{512} << 20};
        ::setrlimit(RLIMIT_AS, &room);
        engine::RunResult result = Run();
        return std::to_string(static_cast<int>(result.outcome)) + " " + host.calls.back() + " " +
               host.errors.at(0);
    });
    EXPECT_EQ(report, std::to_string(static_cast<int>(engine::RunOutcome::Failed)) +
                          " ReportError 変換を中断しました。\nファイルを読み込めません: " +
                          settings.FileName + " (Cannot allocate memory)");
    EXPECT_EQ(ReadBytes(settings.OutFile), "old");
#endif
}

TEST_F(RunFailuresTest, WhateverIsThrownEndsTheRunInOrder) {
    // std::bad_alloc gets the memory message; any other exception gets its what() text after the
    // unexpected-error words.
    const struct {
        const char* why;
        std::function<void()> thrower;
        std::string reason;
    } cases[] = {
        {"memory runs out", [] { throw std::bad_alloc(); },
         "メモリが足りません (Cannot allocate memory)"},
        {"anything else", [] { throw std::runtime_error("boom"); }, "予期しないエラーです: boom"},
    };
    settings.AutoSepCheck = true;
    settings.FileName = Input("in.txt", {"Message: 1", "a", "b", "c"});
    WriteBytes(settings.OutFile, "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        class ThrowingHost : public RecordingHost {
        public:
            explicit ThrowingHost(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
            // Throws when the reported value is 3, before passing the call on, so that call is
            // never recorded.
            void SetLineProgress(std::int64_t value, std::int64_t maximum) override {
                if (value == 3)
                    thrower_();
                RecordingHost::SetLineProgress(value, maximum);
            }

        private:
            std::function<void()> thrower_;
        } throwing(c.thrower);
        engine::RunResult result = engine::RunConversion(settings, throwing);
        EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
        EXPECT_EQ(Lines(throwing.calls.end() - 2, throwing.calls.end()),
                  (Lines{"EndRun", "ReportError"}));
        EXPECT_EQ(throwing.errors, Lines{"変換を中断しました。\n" + c.reason});
        // The old main page stays as it was and no child page is left behind.
        EXPECT_EQ(ReadBytes(settings.OutFile), "old");
        EXPECT_FALSE(std::filesystem::exists(dir / "Chil0000.htm"));
    }
}

} // namespace
} // namespace quorvane::testing
