#pragma once

#include "ui/dialog_service.h"
#include "ui/shell_services.h"

#include <functional>
#include <memory>

namespace quorvane::ui {
class MainWindow;
}

namespace quorvane::app {

class EditorLauncher;
class HelpViewer;

// What the main window asks of the program around it: the exit command with its question,
// saving the settings when the window closes, About, the environment settings, help, the
// outside editors and the end of a run.
class Shell final : public ui::ShellServices {
public:
    // `endProgram` ends the program once the window has closed and the settings are written.
    Shell(ui::DialogService& dialogs, HelpViewer& help, std::function<void()> endProgram);
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The window is made with its shell, so it joins the shell once it exists.
    void AttachWindow(ui::MainWindow& window);

    void StartTextEditor(const QString& path) override;
    void StartHTMLEditor(const QString& path) override;
    void FinishRun(const QStringList& pagesWritten, const QString& outFile) override;
    void ShowHelpContents() override;
    void ShowAbout() override;
    void ShowEnvironmentSettings() override;
    void ExitCommand() override;
    void WindowClosing() override;

private:
    void SaveSettings();

    ui::DialogService& dialogs_;
    HelpViewer& help_;
    std::function<void()> endProgram_;
    ui::MainWindow* window_ = nullptr;
    std::unique_ptr<EditorLauncher> editors_;
};

} // namespace quorvane::app
