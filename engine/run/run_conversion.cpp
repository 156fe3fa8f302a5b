#include "engine/run/run_conversion.h"

#include "engine/context/run_checks.h"
#include "engine/context/run_context.h"
#include "engine/context/run_messages.h"
#include "engine/files/output_folder.h"
#include "engine/files/page_paths.h"
#include "engine/files/pending_pages.h"
#include "engine/lines/line_conversion.h"
#include "engine/lines/shown_text.h"
#include "engine/pages/index_table.h"
#include "engine/pages/page_framing.h"
#include "engine/run/file_page.h"
#include "engine/run/listener_files.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>

namespace quorvane::engine {
namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

std::string RefusedMessage(std::vector<std::string> problems) {
    problems.insert(problems.begin(), RunRefusedHeading());
    return JoinLines(problems);
}

class FileProgress {
public:
    FileProgress(ConversionHost& host, std::size_t fileCount)
        : host_(host), maximum_(fileCount == 0 ? 2 : static_cast<std::int64_t>(fileCount) + 1) {
        host_.SetFileProgress(value_, maximum_);
    }
    void Advance() { host_.SetFileProgress(++value_, maximum_); }

private:
    ConversionHost& host_;
    std::int64_t value_ = 1;
    std::int64_t maximum_;
};

// Mail mode, joined: the inputs are one archive, their messages in the order the index asks
// for. The host is shown each input as its messages come, and the file progress passes the
// inputs before it.
void ConvertMailInputs(RunContext& run, FileProgress& progress) {
    const ConversionSettings& s = run.settings;
    const std::vector<std::string> inputs = InputsOf(s);
    if (inputs.empty())
        return;
    const bool listed = !s.FileList.empty();
    std::size_t shown = 0;
    std::size_t passed = 0;
    if (listed)
        run.host.ShowInputFile(inputs.front());
    run_milestones::EnterText(1);
    auto onInput = [&](std::size_t input) {
        if (listed && input != shown)
            run.host.ShowInputFile(inputs[input]);
        shown = input;
        for (; passed < input; ++passed)
            progress.Advance();
        run_milestones::EnterText(passed + 1);
    };
    std::uint64_t rowNumber = 1;
    run.mail->ConvertMail(run, inputs, s.OutFile, rowNumber, onInput);
    if (!run.Failed())
        for (; passed < inputs.size(); ++passed)
            progress.Advance();
}

// Converts every input into the main page (joined mode) or into pages of their own (index
// mode).
void ConvertInputs(RunContext& run) {
    const ConversionSettings& s = run.settings;
    FileProgress progress(run.host, s.FileList.size());
    if (s.MailMode && !run.indexMode) {
        ConvertMailInputs(run, progress);
        return;
    }
    if (s.FileList.empty()) {
        run_milestones::EnterText(1);
        std::uint64_t rowNumber = 1;
        ConvertText(run, s.FileName, s.OutFile, rowNumber);
        if (!run.Failed())
            progress.Advance();
        return;
    }
    for (std::size_t i = 0; i < s.FileList.size() && run.Going(); ++i) {
        const std::string& path = s.FileList[i];
        run_milestones::EnterText(i + 1);
        run.host.ShowInputFile(path);
        if (run.indexMode) {
            WriteFilePage(run, path, i + 1);
        } else {
            if (i > 0) {
                run.page.WriteLine("<P>");
                run.page.WriteLine(run.text.FileSepText);
            }
            std::uint64_t rowNumber = 1;
            ConvertText(run, path, s.OutFile, rowNumber);
        }
        if (!run.Failed())
            progress.Advance();
    }
}

// Every page of the run; the main page is finished last, when all it lists is in place.
void WritePages(RunContext& run) {
    // Only a mail layout knows what a message looks like on a page.
    if (run.settings.MailMode && !run.mail) {
        run.failure.Record(RunFailure::Kind::Internal, "mail mode without a mail layout", 0);
        return;
    }
    if (!run.StartPage(run.settings.OutFile))
        return;
    const std::vector<std::string> inputs = InputsOf(run.settings);
    const std::string title = PageTitleFor(run, inputs.empty() ? "" : inputs.front());
    WritePageStart(run, title);
    if (run.indexMode)
        WriteIndexHeader(run);
    // Joined texts share the main page's thread page; in index mode each file page has its own.
    const bool mainThreads = run.threads && !run.indexMode;
    if (mainThreads)
        run.threads->Begin(run.settings.OutFile, title);
    ConvertInputs(run);
    if (mainThreads)
        run.threads->Write(run);
    if (run.indexMode && !run.Failed())
        WriteIndexEnd(run);
    if (!run.Failed())
        WritePageEnd(run);
    // What was built from the listed pages is written before the main page is put in place,
    // so that a run that cannot write it leaves the main page as it was.
    if (run.pageTexts && run.Going()) {
        std::string failedPath;
        ListenerFiles files(run);
        if (int error = run.pageTexts->Finish(files, run.settings.OutFile, failedPath))
            run.failure.Record(RunFailure::Kind::Write, failedPath, error);
    }
    if (run.Failed())
        DropListedPage(run);
    run.page.Finish();
}

// Writes the pages; whatever that throws ends the run as a failure here, while the run still
// knows which pages it has put in place.
void WritePagesToTheEnd(RunContext& run) {
    try {
        WritePages(run);
    } catch (const std::bad_alloc&) {
        run.failure.Record(RunFailure::Kind::Memory, "", ENOMEM);
    } catch (const std::exception& e) {
        run.failure.Record(RunFailure::Kind::Internal, e.what(), 0);
    } catch (...) {
        run.failure.Record(RunFailure::Kind::Internal, "", 0);
    }
}

// Takes the output folder from other runs, waiting as long as the host wants to. Returns a
// problem that refuses the run, or "".
std::string TakeOutputFolder(OutputFolderLock& lock, const std::string& folder,
                             ConversionHost& host, const std::atomic<bool>* stop) {
    for (;;) {
        int error = lock.TryTake(folder);
        if (error == 0)
            return "";
        if (error != EWOULDBLOCK)
            return OutputFolderLockMessage(folder, error);
        if (stop != nullptr && stop->load())
            return OutputFolderStopMessage(folder);
        if (!host.WaitForOutputFolder(folder))
            return OutputFolderBusyMessage(folder);
    }
}

// What the host has been told, so that a run ended by something thrown still leaves the busy
// state and reports once.
struct HostStage {
    bool began = false;
    bool ended = false;
    bool reported = false;
};

void Report(ConversionHost& host, HostStage& stage, const std::string& message) {
    stage.reported = true;
    host.ReportError(message);
}

void End(ConversionHost& host, HostStage& stage) {
    stage.ended = true;
    host.EndRun();
}

RunResult Run(const ConversionSettings& settings, ConversionHost& host,
              const RunEnvironment& environment, HostStage& stage) {
    RunResult result;
    if (std::vector<std::string> problems = CheckBeforeRun(settings); !problems.empty()) {
        Report(host, stage, RefusedMessage(std::move(problems)));
        result.outcome = RunOutcome::Refused;
        return result;
    }

    RunContext run(settings, host, environment);
    stage.began = true;
    host.BeginRun();
    const std::string folder = FolderOf(settings.OutFile);
    OutputFolderLock lock;
    if (std::string problem = TakeOutputFolder(lock, folder, host, environment.stop);
        !problem.empty()) {
        End(host, stage);
        Report(host, stage, RefusedMessage({problem}));
        result.outcome = RunOutcome::Refused;
        return result;
    }
    run.outputFolderNames = TidyOutputFolder(folder);

    run_milestones::Start(std::max<std::size_t>(InputsOf(settings).size(), 1));
    WritePagesToTheEnd(run);
    // What the run leaves in the result: the pages in place.
    result.OutFileList = run.OutFileList.Without(run.page.DiscardAll());
    result.cutShort = std::move(run.cutShort);
    const RunMilestones reached = run_milestones::Read();
    run_milestones::Stop();
    lock.Release();

    End(host, stage);
    if (const auto& failure = run.failure.Get()) {
        std::string message = RunFailedMessage(*failure);
        // Pages it did replace are news to whoever reads the report.
        if (!result.OutFileList.empty())
            message += "\n" + PagesReplacedBeforeFailureMessage(result.OutFileList.size(),
                                                                 reached.textNumber,
                                                                 reached.textCount);
        else if (failure->kind == RunFailure::Kind::Stopped)
            message += "\n" + NothingReplacedMessage();
        Report(host, stage, message);
        result.outcome = RunOutcome::Failed;
        result.failure = failure;
        return result;
    }
    host.Beep(BeepKind::Default);
    if (result.OutFileList.size() < 2)
        host.StartHTMLEditor(settings.OutFile);
    else
        host.ShowWrittenFiles(result.OutFileList);
    return result;
}

// Whatever was thrown: the busy state is left and the failure reported, each unless done
// already; a host that throws again is not asked a third time.
RunResult EndThrownRun(ConversionHost& host, HostStage& stage, const RunFailure& failure) {
    try {
        if (stage.began && !stage.ended)
            End(host, stage);
        if (!stage.reported)
            Report(host, stage, RunFailedMessage(failure));
    } catch (...) {
    }
    RunResult result;
    result.outcome = RunOutcome::Failed;
    result.failure = failure;
    return result;
}

} // namespace

RunResult RunConversion(const ConversionSettings& settings, ConversionHost& host,
                        const RunEnvironment& environment) {
    HostStage stage;
    try {
        return Run(settings, host, environment, stage);
    } catch (const std::bad_alloc&) {
        // The pages in progress were discarded, and the folder let go, on the way out.
        run_milestones::Stop();
        return EndThrownRun(host, stage, {RunFailure::Kind::Memory, "", ENOMEM});
    } catch (const std::exception& e) {
        run_milestones::Stop();
        return EndThrownRun(host, stage, {RunFailure::Kind::Internal, e.what(), 0});
    } catch (...) {
        run_milestones::Stop();
        return EndThrownRun(host, stage, {RunFailure::Kind::Internal, "", 0});
    }
}

} // namespace quorvane::engine
