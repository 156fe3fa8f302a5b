#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::ui {

// What the main window asks of the application shell around it: the outside editors, the end
// of a run, help, About, the environment settings, and the two ways out. The shell implements
// it; window tests record the calls.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Open `path` in the outside text or HTML editor (the environment settings name them, or
    // the desktop's associated program). Returns at once; failures are the shell's to report.
    virtual void StartTextEditor(const QString& path) = 0;
    virtual void StartHTMLEditor(const QString& path) = 0;
    // The last step of a completed run, after the busy state has ended: `pagesWritten` holds
    // every page the run wrote, the main page (`outFile`) first. The shell opens the page or
    // lists them, and returns when that is done.
    virtual void FinishRun(const QStringList& pagesWritten, const QString& outFile) = 0;

    virtual void ShowHelpContents() = 0;        // the ﾍﾙﾌﾟ command
    virtual void ShowAbout() = 0;               // the About command: VersionForm, modal
    virtual void ShowEnvironmentSettings() = 0; // the 環境設定 command: Config, modal
    virtual void ExitCommand() = 0;             // the 終了 command, with its question
    // The window is closing, by the exit command or by its frame: the settings are saved.
    virtual void WindowClosing() = 0;
};

} // namespace quorvane::ui
