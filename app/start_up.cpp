#include "app/start_up.h"

#include "app/shell_messages.h"
#include "settings/settings_file.h"
#include "ui/main_window.h"

namespace quorvane::app {

StartUp::StartUp(ui::DialogService& dialogs, HelpViewer& help, std::function<void()> endProgram,
                 QStringList inputFiles)
    : dialogs_(dialogs), shell_(dialogs, help, std::move(endProgram)),
      inputFiles_(std::move(inputFiles)) {}

StartUp::~StartUp() = default;

void StartUp::Begin() {
    splash_ = std::make_unique<BootForm>();
    // The program goes on when the splash closes: it ends only with the main window.
    splash_->setAttribute(Qt::WA_QuitOnClose, false);
    // Queued, so that the splash is not destroyed inside its own timer's signal.
    connect(splash_.get(), &BootForm::Ticked, this, &StartUp::OnSplashReady, Qt::QueuedConnection);
    splash_->show();
}

void StartUp::OnSplashReady() {
    if (window_ != nullptr || splash_ == nullptr || !splash_->BootReady())
        return;
    settings::ProfileFileStatus found = LoadMainWindow();
    CloseSplash();
    window_->show();
    // A settings file in another form was read as what it holds, but the next save writes it
    // in code page 932: the user hears of it once, before anything is saved.
    if (found.state == settings::ProfileFileState::Loaded &&
        found.form != settings::ProfileTextForm::Cp932)
        dialogs_.ShowError(window_.get(), SettingsFileFormMessage(SettingsFilePath(), found.form));
    emit WindowShown();
}

// The window's load: every setting from the settings file (which applies the enable rules as
// its last step), and nothing typed yet that a run would have to convert, unless the program
// was started with files to convert.
settings::ProfileFileStatus StartUp::LoadMainWindow() {
    window_ = std::make_unique<ui::MainWindow>(dialogs_, shell_);
    shell_.AttachWindow(*window_);
    settings::ProfileFileStatus found = settings::LoadSettings(*window_);
    window_->SetInputPending(false);
    window_->ListInputFiles(inputFiles_);
    return found;
}

void StartUp::CloseSplash() {
    splash_->close();
    splash_.reset();
}

} // namespace quorvane::app
