#include "app/shell.h"

#include "app/config_dialog.h"
#include "app/editors/editor_launcher.h"
#include "app/editors/run_end.h"
#include "app/help/help_viewer.h"
#include "app/shell_messages.h"
#include "app/version_form.h"
#include "settings/settings_file.h"
#include "ui/main_window.h"

namespace quorvane::app {

Shell::Shell(ui::DialogService& dialogs, HelpViewer& help, std::function<void()> endProgram)
    : dialogs_(dialogs), help_(help), endProgram_(std::move(endProgram)) {}

Shell::~Shell() = default;

void Shell::AttachWindow(ui::MainWindow& window) {
    window_ = &window;
    editors_ = std::make_unique<EditorLauncher>(dialogs_, &window);
}

void Shell::StartTextEditor(const QString& path) {
    editors_->StartTextEditor(path);
}

void Shell::StartHTMLEditor(const QString& path) {
    editors_->StartHTMLEditor(path);
}

void Shell::FinishRun(const QStringList& pagesWritten, const QString& outFile) {
    app::FinishRun(pagesWritten, outFile, *editors_, window_);
}

void Shell::ShowHelpContents() {
    help_.ShowContents();
}

void Shell::ShowAbout() {
    ShowVersionForm(window_);
}

void Shell::ShowEnvironmentSettings() {
    ShowConfig(dialogs_, window_);
}

// Typed input that no run has converted yet would be lost: ask first. Closing the window by its
// frame does not come here and never asks.
void Shell::ExitCommand() {
    if (window_->InputPending() &&
        !dialogs_.AskYesNo(window_, UnconvertedInputQuestion(), ui::Sound::Exclamation))
        return;
    window_->close();
}

void Shell::WindowClosing() {
    SaveSettings();
    endProgram_();
}

// The program ends after this whatever happens; a settings file that could not be written is
// told, as the user would otherwise believe saved what is lost. The old file stays whole.
void Shell::SaveSettings() {
    settings::ProfileWrite written = settings::SaveSettings(*window_);
    if (!written)
        dialogs_.ShowError(window_, SettingsNotSavedMessage(SettingsFilePath(), written.error));
}

} // namespace quorvane::app
