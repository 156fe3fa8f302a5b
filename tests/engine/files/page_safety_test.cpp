// Pages replaced whole: a run that is killed, fails or meets another run leaves every page it
// found as it was, or replaced by a whole new page.

#include "engine/files/output_folder.h"
#include "tests/engine/page_rows.h"
#include "tests/support/child_process.h"

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::testing {
namespace {

using Folder = std::map<std::string, std::string>; // file name -> bytes

// Only the top level of the folder is read. Each file name maps to its bytes, so comparing two
// snapshots with == catches any added, removed or changed file.
Folder Snapshot(const std::filesystem::path& folder) {
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    return files;
}

// The folder is removed first, so temporary pages and new pages left by a killed run go as well.
// Only names and bytes come back.
void Restore(const std::filesystem::path& folder, const Folder& files) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (const auto& [name, bytes] : files)
        WriteBytes((folder / name).string(), bytes);
}

// Pages that end the process with SIGKILL, as `kill -9` or a power cut would, when the run has
// written `budget` bytes in all: the last write stops part-way.
class KillingPages : public engine::PageFiles {
public:
    // `budget` is the number of bytes the whole run may write across all its pages before the
    // process is killed.
    explicit KillingPages(std::size_t budget) : budget_(budget) {}

    std::unique_ptr<engine::PageOutput> Open(const std::string& path, bool fresh,
                                             int& error) override {
        // A failed open stays null, with `error` as the real page files set it; only pages that
        // opened are wrapped.
        auto page = real_->Open(path, fresh, error);
        return page ? std::make_unique<Page>(budget_, std::move(page)) : nullptr;
    }

private:
    class Page : public engine::PageOutput {
    public:
        // The page holds a reference to the owner's budget, so every page of the run draws on one
        // shared count. The KillingPages object must outlive its pages.
        Page(std::size_t& budget, std::unique_ptr<engine::PageOutput> real)
            : budget_(budget), real_(std::move(real)) {}
        int Write(const char* data, std::size_t size) override {
            // A write that reaches or passes the remaining budget writes only the bytes left and
            // then kills the process. With a budget of 10, writes of 6 and 4 leave 4 after the
            // first; the second, 4 >= 4, writes 4 bytes and dies. A budget of 0 dies at the first
            // write with nothing written.
            if (size >= budget_) {
                (void)real_->Write(data, budget_);
                // SIGKILL cannot be caught, so no destructor or cleanup of the run gets to finish
                // or discard the page.
                std::raise(SIGKILL);
            }
            budget_ -= size;
            return real_->Write(data, size);
        }
        // Publishing and discarding pass straight through; only writes are cut short.
        int Publish() override { return real_->Publish(); }
        void Discard() override { real_->Discard(); }

    private:
        std::size_t& budget_;
        std::unique_ptr<engine::PageOutput> real_;
    };
    std::size_t budget_;
    std::unique_ptr<engine::PageFiles> real_ = engine::NewRealPageFiles();
};

class PageSafetyTest : public EngineTest {
protected:
    // Splitting is on, so each "Message:" line of the archive starts a child page beside out.htm,
    // and a run writes several pages.
    PageSafetyTest() { settings.AutoSepCheck = true; }

    // An archive of `messages` messages, each body line saying `version`.
    std::string Archive(int messages, const std::string& version) {
        // The version string ends the intro, each subject and each 200-character body line, so
        // every page differs between the "old" and the "new" archive.
        Lines lines = {"intro " + version};
        for (int i = 0; i < messages; ++i)
            lines.insert(lines.end(), {"Message: " + std::to_string(i),
                                       "Subject: " + std::to_string(i) + " " + version,
                                       std::string(200, 'x') + version});
        // Both versions are written to the same in.txt, so a later call replaces the earlier
        // input.
        return Input("in.txt", lines);
    }

    // The names in the folder that IsTemporaryPageName takes for a page still being written.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (engine::IsTemporaryPageName(entry.path().filename().string()))
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(PageSafetyTest, AKilledRunLeavesEveryPageOldOrWholeAndTheNextRunClearsItsLeftovers) {
    settings.FileName = Archive(40, "old");
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    const Folder before = Snapshot(dir.path());

    settings.FileName = Archive(40, "new");
    // Each yes in the queue answers one question the second run asks the host, up to 100.
    host.answers = std::deque<bool>(100, true);
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    const Folder after = Snapshot(dir.path());
    // The bytes of every page of the new run, without the input. A killed run with the same input
    // and settings writes this same total, so the budgets below fall within it.
    std::size_t total = 0;
    for (const auto& [name, bytes] : after)
        if (name != "in.txt")
            total += bytes.size();

    // 0 kills at the very first write, total / 3 part-way through, and total - 10 within the last
    // 10 bytes. With a total of 30000 the budgets are 0, 10000 and 29990.
    for (std::size_t budget : {std::size_t{0}, total / 3, total - 10}) {
        SCOPED_TRACE("killed after " + std::to_string(budget) + " of " + std::to_string(total) +
                     " bytes");
        // The old snapshot also holds the old in.txt, so the new input is written back after the
        // restore.
        Restore(dir.path(), before);
        WriteBytes(settings.FileName, after.at("in.txt"));
        // Only the child process dies; the test reads its wait status.
        int status = RunInChildProcess([&] {
            KillingPages pages(budget);
            engine::RunEnvironment environment;
            environment.files = &pages;
            RecordingHost yes;
            yes.answers = std::deque<bool>(100, true);
            (void)engine::RunConversion(settings, yes, environment);
        });
        // The child must end by the SIGKILL from KillingPages, which proves the budget was reached
        // rather than the run exiting first.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        Folder left = Snapshot(dir.path());
        // Even 10 bytes before the end, the main page is still the old one.
        EXPECT_EQ(left.at("out.htm"), before.at("out.htm")) << "the main page is finished last";
        std::size_t replaced = 0;
        for (const auto& [name, bytes] : before) {
            SCOPED_TRACE(name);
            if (name == "in.txt")
                continue;
            ASSERT_TRUE(left.count(name));
            // A page is either exactly as it was or exactly the new one, never a cut-off mix.
            EXPECT_TRUE(left.at(name) == bytes || left.at(name) == after.at(name));
            replaced += left.at(name) != bytes;
        }
        // A budget of 0 replaces nothing, and any positive budget has finished at least one page
        // before the kill.
        EXPECT_EQ(budget > 0, replaced > 0) << "pages finished before the kill stay";
        // Nothing cleaned up after the kill, so the pages being written are still there under
        // temporary names.
        EXPECT_FALSE(Leftovers().empty()) << "the hidden pages in progress";

        // A fresh host and answers, so the calls and errors of the earlier run do not count here.
        host = RecordingHost();
        host.answers = std::deque<bool>(100, true);
        ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
        EXPECT_TRUE(Leftovers().empty());
        // The rerun removes the temporary pages and leaves the folder byte for byte as an
        // uninterrupted new run did.
        EXPECT_EQ(Snapshot(dir.path()), after);
    }
}

TEST_F(PageSafetyTest, LeftoversOfOtherProgramsAndNamesLikeThemStay) {
    // Splitting is off, so the run writes only out.htm.
    settings.AutoSepCheck = false;
    settings.FileName = Input("a.txt", {"a"});
    // The temporary page of a run that was killed: its process has ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // The child exits at once, and waitpid reaps it, so `ended` names a process that no longer
    // runs.
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // A temporary page name built for that ended process is a leftover of a killed run, which the
    // next run removes.
    const std::string leftover = engine::TemporaryPageName(ended, 3);
    // The other four names are only close to a temporary page name: a different ending, no leading
    // dot, or different capitals. They must stay.
    for (const std::string& name : {leftover, std::string(".quorvane-notes.tmp"),
                                    std::string(".quorvane-12-3.txt"),
                                    std::string("quorvane-12-3.tmp"),
                                    std::string(".Quorvane.INI.tmp-12-3")})
        WriteBytes(dir / name, "x");
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    Folder left = Snapshot(dir.path());
    EXPECT_FALSE(left.count(leftover));
    // Six entries means only the leftover went: a.txt, out.htm and the four names that merely look
    // like temporary pages.
    EXPECT_EQ(left.size(), 6u) << "a.txt, out.htm and the four others";
}

TEST_F(PageSafetyTest, ASecondRunIntoALockedFolderIsRefusedOrWaitsAsTheHostSays) {
    settings.FileName = Archive(2, "new");
    WriteBytes(settings.OutFile, "old");
    auto other = std::make_unique<engine::OutputFolderLock>();
    // TryTake returns 0 once it holds the lock, so the folder stays locked by `other` until that
    // object is destroyed.
    ASSERT_EQ(other->TryTake(dir.path().string()), 0);

    // The default host does not wait, so the run stops as soon as it finds the lock.
    engine::RunResult refused = Run();
    EXPECT_EQ(refused.outcome, engine::RunOutcome::Refused);
    // The host is asked to wait once, the run is ended, and only then is the error reported.
    EXPECT_EQ(host.calls, (Lines{"BeginRun", "WaitForOutputFolder " + dir.path().string(), "EndRun",
                                 "ReportError"}));
    EXPECT_EQ(host.errors, Lines{"変換を開始できません。\n"
                                 "出力ファイルのフォルダには別の変換が書き込んでいます: " +
                                 dir.path().string()});
    EXPECT_EQ(ReadBytes(settings.OutFile), "old");
    // Only in.txt and out.htm are there, so no temporary page was started before the refusal.
    EXPECT_EQ(Snapshot(dir.path()).size(), 2u) << "nothing written";

    host = RecordingHost();
    int waits = 0;
    // Returning true keeps the run waiting; the third call destroys `other` and frees the folder,
    // so the run waits exactly three times.
    host.waitForFolder = [&] {
        if (++waits == 3)
            other.reset();
        return true;
    };
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(waits, 3);
    // Messages are numbered from 0, so Chil0001.htm holds the second message.
    EXPECT_EQ(PreBlock(Page("Chil0001.htm")),
              (Lines{SubjectLine("Subject: 1 new"), std::string(200, 'x') + "new"}));
}

TEST_F(PageSafetyTest, AFileThatAppearsUnderAFreshPagesNameIsNotWrittenOver) {
    // The name was free when the child page started, so nobody was asked about it.
    class Intruder : public RecordingHost {
    public:
        explicit Intruder(std::string path) : path_(std::move(path)) {}
        // Writing the file when line progress reaches 2 puts it there after the child page has
        // started but before it is published. The call is then passed on, so progress is still
        // recorded.
        void SetLineProgress(std::int64_t value, std::int64_t maximum) override {
            if (value == 2)
                WriteBytes(path_, "someone else's");
            RecordingHost::SetLineProgress(value, maximum);
        }

    private:
        std::string path_;
    } intruder(dir / "Chil0000.htm");
    settings.FileName = Input("in.txt", {"Message: 1", "one"});
    // No environment is given, so the run writes through real files.
    engine::RunResult result = engine::RunConversion(settings, intruder);
    // The run fails rather than writing over the intruder's file, and the error names the page
    // with "File exists".
    EXPECT_EQ(result.outcome, engine::RunOutcome::Failed);
    EXPECT_TRUE(result.OutFileList.empty()) << "neither page is in place";
    EXPECT_EQ(intruder.errors, Lines{"変換を中断しました。\nファイルに書き込めません: " +
                                     dir / "Chil0000.htm" + " (File exists)"});
    // The intruder's bytes are untouched, and no temporary page is left behind after the failure.
    EXPECT_EQ(ReadBytes(dir / "Chil0000.htm"), "someone else's");
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(PageSafetyTest, AReplacedPageKeepsItsPermissionsAndALinkKeepsPointingAtIt) {
    settings.AutoSepCheck = false;
    settings.FileName = Input("a.txt", {"new"});
    std::filesystem::create_directory(dir / "real");
    WriteBytes(dir / "real/page.htm", "old");
    std::filesystem::permissions(dir / "real/page.htm", std::filesystem::perms(0640));
    // The main page is a link to a file in another folder with permissions 0640.
    std::filesystem::create_symlink(dir / "real/page.htm", settings.OutFile);
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    // The link itself stays a link; the new page is written into the file it points at, which
    // keeps its 0640 permissions.
    EXPECT_TRUE(std::filesystem::is_symlink(settings.OutFile));
    EXPECT_EQ(PreBlock(ReadPageLines(dir / "real/page.htm")), Lines{"new"});
    EXPECT_EQ(std::filesystem::status(dir / "real/page.htm").permissions(),
              std::filesystem::perms(0640));
}

} // namespace
} // namespace quorvane::testing
