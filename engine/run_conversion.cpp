/*
 * Runs a whole conversion. When CheckBeforeRun finds problems, it refuses the run with one joined
 * report. Otherwise it builds a RunContext, opens the main page and writes its start, the index
 * header in index mode, the converted inputs and the closing parts. Once run.Failed() is true the
 * later writing steps are skipped, but the page is still closed and the pages listed so far are
 * returned. The host hears of the run through BeginRun, EndRun and file progress, and at the end
 * gets either one error report or a beep and a request to open or list the pages.
 */
#include "engine/run_conversion.h"

#include "engine/file_page.h"
#include "engine/index_table.h"
#include "engine/line_conversion.h"
#include "engine/page_framing.h"
#include "engine/run_checks.h"
#include "engine/run_context.h"
#include "engine/run_messages.h"

namespace quorvane::engine {
namespace {

// Joins with a line end between lines and none after the last: {"a", "b"} gives "a\nb".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

class FileProgress {
public:
    // The bar counts one more step than there are files and starts at 1: with 3 files it shows
    // 1/4, then 2/4, 3/4, 4/4; a single named file with an empty list gives 1/2, then 2/2.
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

// Converts every input into the main page (joined mode) or into pages of their own (index
// mode).
void ConvertInputs(RunContext& run, bool indexMode) {
    const ConversionSettings& s = run.settings;
    FileProgress progress(run.host, s.FileList.size());
    if (s.FileList.empty()) {
        std::uint64_t rowNumber = 1;
        ConvertText(run, s.FileName, s.OutFile, rowNumber);
        if (!run.Failed())
            progress.Advance();
        return;
    }
    for (std::size_t i = 0; i < s.FileList.size() && !run.Failed(); ++i) {
        const std::string& path = s.FileList[i];
        run.host.ShowInputFile(path);
        if (indexMode) {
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

} // namespace

RunResult RunConversion(const ConversionSettings& settings, ConversionHost& host,
                        const RunEnvironment& environment) {
    RunResult result;
    if (std::vector<std::string> problems = CheckBeforeRun(settings); !problems.empty()) {
        problems.insert(problems.begin(), RunRefusedHeading());
        host.ReportError(JoinLines(problems));
        result.outcome = RunOutcome::Refused;
        return result;
    }

    RunContext run(settings, host, environment);
    // Index mode needs more than one listed file and file adding off; otherwise all inputs are
    // joined into the main page.
    const bool indexMode = settings.FileList.size() > 1 && !settings.FileAddCheck;
    host.BeginRun();
    if (run.OpenNewPage(settings.OutFile)) {
        WritePageStart(run);
        if (indexMode)
            WriteIndexHeader(run);
        ConvertInputs(run, indexMode);
        if (indexMode && !run.Failed())
            WriteIndexEnd(run);
        if (!run.Failed())
            WritePageEnd(run);
    }
    // Reached on every path once the context is built, whether or not the main page opened or the
    // run failed.
    run.page.Close();
    result.OutFileList = run.OutFileList;

    host.EndRun();
    if (const auto& failure = run.failure.Get()) {
        host.ReportError(RunFailedMessage(*failure));
        result.outcome = RunOutcome::Failed;
        return result;
    }
    host.Beep(BeepKind::Default);
    if (result.OutFileList.size() < 2)
        host.StartHTMLEditor(settings.OutFile);
    else
        host.ShowWrittenFiles(result.OutFileList);
    return result;
}

} // namespace quorvane::engine
