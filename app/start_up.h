#pragma once

#include "app/boot_form.h"
#include "app/shell.h"
#include "settings/profile_file.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorvane::ui {
class DialogService;
class MainWindow;
} // namespace quorvane::ui

namespace quorvane::app {

class HelpViewer;

// The start of the program: the splash first; once it has been up for its second, the main
// window is made and loaded from the settings file, the splash closes, and the window shows,
// with a message when the settings file was found in UTF-8 with a byte order mark or in
// UTF-16 (it is read as such and saved in code page 932). After that everything happens in
// the window's events.
class StartUp final : public QObject {
    Q_OBJECT

public:
    // `endProgram` is called when the main window has closed and its settings are written.
    // `inputFiles`, the files the program was started with, fill the window's input list.
    StartUp(ui::DialogService& dialogs, HelpViewer& help, std::function<void()> endProgram,
            QStringList inputFiles = {});
    ~StartUp() override;

    // Shows the splash at the main window's saved place and returns; the rest follows from the
    // splash's timer.
    void Begin();

    // The main window once it has been loaded, else null.
    [[nodiscard]] ui::MainWindow* Window() const { return window_.get(); }
    // The splash while it is up, else null.
    [[nodiscard]] BootForm* Splash() const { return splash_.get(); }

signals:
    // The main window has loaded its settings and is shown; the splash is gone.
    void WindowShown();

private:
    void OnSplashReady();
    settings::ProfileFileStatus LoadMainWindow();
    void CloseSplash();

    ui::DialogService& dialogs_;
    Shell shell_;
    QStringList inputFiles_;
    std::unique_ptr<BootForm> splash_;
    std::unique_ptr<ui::MainWindow> window_;
};

} // namespace quorvane::app
