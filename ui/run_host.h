#pragma once

#include "engine/interfaces/conversion_host.h"
#include "ui/progress_display.h"
#include "ui/run_warnings.h"

#include <functional>

class QLineEdit;
class QWidget;

namespace quorvane::ui {

class DialogService;
class ShellServices;
struct CommandStrip;

// The main window as the host of a conversion run. While the run lasts the commands give way
// to the progress bars and the busy pointer shows; the run keeps the user-interface thread,
// so whatever must be seen meanwhile (the bars, the input file in hand) is painted at once,
// and only when what it shows has changed, so that a long text is not slowed down.
class RunHost final : public engine::ConversionHost {
public:
    // `leaveBusyState` is called at the end of every run, after the commands are back.
    RunHost(QWidget* window, CommandStrip& strip, QLineEdit* fileName, DialogService& dialogs,
            ShellServices& shell, std::function<void()> leaveBusyState);

    [[nodiscard]] bool Running() const { return running_; }

    void BeginRun() override;
    void SetFileProgress(std::int64_t value, std::int64_t maximum) override;
    void SetLineProgress(std::int64_t value, std::int64_t maximum) override;
    void ShowInputFile(const std::string& path) override;
    bool AskYesNo(const std::string& prompt) override;
    // Another run (of this window or of another program) holds the output folder: the window
    // waits for it, busy, with the file bar saying so, and keeps painting meanwhile.
    bool WaitForOutputFolder(const std::string& folder) override;
    void Beep(engine::BeepKind kind) override;
    void EndRun() override;
    void StartHTMLEditor(const std::string& path) override;
    void ShowWrittenFiles(const engine::PageList& outFileList) override;
    void ReportError(const std::string& message) override;
    // The run's notices are kept, and shown in one message once its busy state is over, before
    // its result (the pages listed or opened, or its failure).
    void Warn(const std::string& message) override;

    // Keeps the pages of the last run in the window's hidden list of written pages.
    void RecordWrittenPages(const engine::PageList& pages);

private:
    void RepaintCommandStrip();
    void StopShowingTheWait();

    QWidget* window_;
    CommandStrip& strip_;
    QLineEdit* fileName_;
    DialogService& dialogs_;
    ShellServices& shell_;
    std::function<void()> leaveBusyState_;
    bool running_ = false;
    bool waitingForFolder_ = false;
    RunWarnings warnings_;
    ProgressDisplay fileProgress_;
    ProgressDisplay lineProgress_;
};

} // namespace quorvane::ui
