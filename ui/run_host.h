#pragma once

#include "engine/interfaces/conversion_host.h"
#include "ui/progress_display.h"
#include "ui/run_warnings.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLineEdit;
class QWidget;

namespace quorvane::ui {

class DialogService;
class ShellServices;
struct CommandStrip;

// The main window as the host of a conversion run, on the window's thread (a run on a thread of
// its own reaches it through a RunRelay). While the run lasts the commands give way to the
// progress bars, 中止 and the busy pointer; the bars say which input is in hand, how many of its
// lines or messages are done, and how many pages are in place.
class RunHost final : public engine::ConversionHost {
public:
    // `leaveBusyState` is called at the end of every run, after the commands are back;
    // `enterBusyState` at its start, before the bars show.
    RunHost(QWidget* window, CommandStrip& strip, QLineEdit* fileName, DialogService& dialogs,
            ShellServices& shell, std::function<void()> leaveBusyState,
            std::function<void()> enterBusyState = {});

    [[nodiscard]] bool Running() const { return running_; }

    // Before a run: mail runs count messages, other runs lines.
    void PrepareRun(bool mail);

    void BeginRun() override;
    void SetFileProgress(std::int64_t value, std::int64_t maximum) override;
    void SetLineProgress(std::int64_t value, std::int64_t maximum) override;
    void ShowInputFile(const std::string& path) override;
    bool AskYesNo(const std::string& prompt) override;
    void Beep(engine::BeepKind kind) override;
    void EndRun() override;
    void StartHTMLEditor(const std::string& path) override;
    void ShowWrittenFiles(const engine::PageList& outFileList) override;
    // A failure is an error; the report of a run the user stopped (MarkStopped) is a notice of
    // what was kept.
    void ReportError(const std::string& message) override;
    // The run's notices are kept, and shown in one message once its busy state is over, before
    // its result (the pages listed or opened, or its failure).
    void Warn(const std::string& message) override;

    // Another run (of this window or of another program) holds the output folder: the file bar
    // says so until the run's progress moves.
    void ShowWaitingForFolder();
    // The user asked the run to stop: 中止 is spent, and the file bar says the run is stopping.
    void ShowStopping();
    // How many pages the run has put in place so far.
    void ShowPagesFinished(std::uint64_t pages);
    // Whether the run that is ending was stopped by the user, for its report.
    void MarkStopped(bool stopped) { stopped_ = stopped; }
    // Notices gathered elsewhere (on a run's own thread), shown as Warn's are.
    void TakeWarnings(RunWarnings warnings) { warnings_ = std::move(warnings); }

    // Keeps the pages of the last run in the window's hidden list of written pages.
    void RecordWrittenPages(const engine::PageList& pages);

private:
    void ShowFileText();
    void ShowLineText();

    QWidget* window_;
    CommandStrip& strip_;
    QLineEdit* fileName_;
    DialogService& dialogs_;
    ShellServices& shell_;
    std::function<void()> leaveBusyState_;
    std::function<void()> enterBusyState_;
    bool running_ = false;
    bool waitingForFolder_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    bool mail_ = false;
    RunWarnings warnings_;
    ProgressDisplay fileProgress_;
    ProgressDisplay lineProgress_;
    QString inputName_;
    std::int64_t fileValue_ = 0;
    std::int64_t fileMaximum_ = 0;
    std::int64_t lineValue_ = 0;
    std::int64_t lineMaximum_ = 0;
    std::uint64_t pagesFinished_ = 0;
};

} // namespace quorvane::ui
