#pragma once

#include "engine/interfaces/page_list.h"

#include <cstdint>
#include <string>

namespace quorvane::engine {

enum class BeepKind { Default, Warning };

// What a conversion run needs of the program around it: the busy state, progress, the input in
// hand, the overwrite question, sounds, and what to do with the result. The main window
// implements it; so do the batch converter and the tests. Texts are UTF-8.
class ConversionHost {
public:
    virtual ~ConversionHost() = default;

    // The run starts: the commands give way to the progress display.
    virtual void BeginRun() = 0;
    // File progress, once at the start and after every input text.
    virtual void SetFileProgress(std::int64_t value, std::int64_t maximum) = 0;
    // Line progress, called for every input line: keep it cheap.
    virtual void SetLineProgress(std::int64_t value, std::int64_t maximum) = 0;
    // The input about to be converted (each entry of the file list in turn).
    virtual void ShowInputFile(const std::string& path) = 0;
    // A modal Yes/No question with No as the default; each CR in `prompt` starts a new line.
    [[nodiscard]] virtual bool AskYesNo(const std::string& prompt) = 0;
    // Whether AskYesNo reaches someone who can answer. When it does not, a run that would ask
    // stops there as a failure instead, and the pages it was writing are left as they were.
    [[nodiscard]] virtual bool CanAsk() const { return true; }
    // Another run is writing into `folder`, the folder of this run's pages. Called again and
    // again while it is, before anything is written: return true after a short wait to try
    // again, or false to give up, which refuses the run. The default gives up at once.
    [[nodiscard]] virtual bool WaitForOutputFolder(const std::string& folder) {
        (void)folder;
        return false;
    }
    virtual void Beep(BeepKind kind) = 0;
    // The run is over, whether it succeeded or not: leave the busy state.
    virtual void EndRun() = 0;
    // A successful run wrote one page: open it in the HTML editor.
    virtual void StartHTMLEditor(const std::string& path) = 0;
    // A successful run wrote two or more pages: list them (the main page first).
    virtual void ShowWrittenFiles(const PageList& outFileList) = 0;
    // The run was refused or failed. One call per run; each "\n" in `message` starts a new
    // line.
    virtual void ReportError(const std::string& message) = 0;
    // Something of an input could not be shown as it stands (a mail part cut off, say); a
    // notice line in the page says so too. The run goes on. Any number of calls per run.
    virtual void Warn(const std::string& message) { (void)message; }
};

} // namespace quorvane::engine
