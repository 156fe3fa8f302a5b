#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "engine/run/run_conversion.h"
#include "settings/settings_fields.h"
#include "ui/background_run.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>

class QShortcut;
class QTabWidget;

namespace quorvane::ui {

class DialogService;
class ExtensionPage;
class FooterPage;
class HeaderPage;
class HtmlFilePage;
class RunHost;
class ShellServices;
class SpecialPage;
class SpecialSettingsCommands;
class TextFilePage;
struct CommandStrip;

// The program's working window (object name "Quorvane"): six tab pages that hold every
// setting of a conversion, and the commands below them. Each control's object name is the
// name of its setting ("FileName", "SubjectList", "Exec"), so the settings store, the shell
// and the tests find it by that name.
//
// Every change of a control, whether the user made it or code did, raises the control's own
// event, which applies the enable rules that read it; the rules also run after every list
// edit and picker. The settings store reads and writes the window through SettingsFields.
// A conversion as the window runs it: the texts read through the decoding library (encodings,
// mail), a search index built where the settings ask for one, and `stop` looked at for every
// line and message.
[[nodiscard]] engine::RunResult RunWithDecodingLibrary(const engine::ConversionSettings& settings,
                                                       engine::ConversionHost& host,
                                                       const std::atomic<bool>& stop);

class MainWindow : public QWidget, public settings::SettingsFields {
    Q_OBJECT

public:
    MainWindow(DialogService& dialogs, ShellServices& shell, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Set when the title, the input file or the output page changed since the window finished
    // opening or since the last run ended; the exit command asks before losing it.
    [[nodiscard]] bool InputPending() const { return inputPending_; }
    // The shell clears it at the end of the window's load.
    void SetInputPending(bool pending) { inputPending_ = pending; }

    // Appends `paths` to the input list, as the files the program was started with: they
    // await conversion, so InputPending is set and the exit question guards them. Nothing
    // changes for no paths.
    void ListInputFiles(const QStringList& paths);

    // The 実行 command: starts a conversion of the present settings on a thread of its own and
    // returns; the window stays busy, and answers, until `runFinished`. Nothing while a run goes.
    void RunExec();
    // From the start of a run until `runFinished`.
    [[nodiscard]] bool Running() const;
    // The 中止 command (also Escape and the window's close box while a run goes): the run stops
    // at its next line or message; its pages in progress keep what they held.
    void StopRun();
    // What RunExec runs: RunWithDecodingLibrary unless a test puts another in its place.
    void SetRunner(BackgroundRun::Runner runner) { runner_ = std::move(runner); }
    // The record a run takes: every setting as the controls hold it now. A check box that a
    // rule holds ticked gives the user's own choice, as the settings file keeps it.
    [[nodiscard]] engine::ConversionSettings CurrentSettings() const;

    // The enable rules. Each reads only the present contents, so applying one again changes
    // nothing.
    void RefreshExec();
    void RefreshFileList();
    void RefreshRuleList();
    void RefreshFutList();
    void RefreshExtension();

    // SettingsFields
    void SetPosition(settings::WindowPosition position) override;
    [[nodiscard]] settings::WindowPosition Position() const override;
    void SetCaption(std::string_view caption) override;
    void SetText(settings::TextField field, std::string_view text) override;
    [[nodiscard]] std::string Text(settings::TextField field) const override;
    void SetCheck(settings::CheckField field, bool ticked) override;
    [[nodiscard]] bool Check(settings::CheckField field) const override;
    void SetChoice(settings::ChoiceField field, int index) override;
    [[nodiscard]] int Choice(settings::ChoiceField field) const override;
    void ClearList(settings::ListField list) override;
    void AppendListEntry(settings::ListField list, std::string_view entry) override;
    [[nodiscard]] std::vector<std::string> ListEntries(settings::ListField list) const override;
    void RefreshColorLabels() override;
    void RefreshSpecial() override;
    void RefreshAll() override;

signals:
    // A run has ended and the window has said all it had to say of it.
    void runFinished();

protected:
    // While a run goes, the close box stops it instead (the window stays, to say what was
    // kept). Otherwise tells the shell, which saves the settings, then lets the window close.
    void closeEvent(QCloseEvent* event) override;
    // Enter presses 実行, the default command, wherever the focus is but on another button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The list groups and the pickers belong to the window as its children.
    void CreateListGroups();
    void CreatePickers();
    void ConnectFieldEvents();
    void ConnectCommands();
    void MarkInputPending();
    void EnterBusyState();
    void LeaveBusyState();
    void OnRunFinished();
    // 終了: while a run goes, asks whether to stop it, and exits once it has stopped.
    void OnEndCommand();
    [[nodiscard]] std::array<QWidget*, 6> Pages() const;

    DialogService& dialogs_;
    ShellServices& shell_;
    bool inputPending_ = false;
    bool exitAfterRun_ = false;
    QPointer<QWidget> focusBeforeRun_;
    QShortcut* stopShortcut_ = nullptr;
    BackgroundRun::Runner runner_;

    QTabWidget* tabs_ = nullptr;
    TextFilePage* textPage_ = nullptr;
    HtmlFilePage* htmlPage_ = nullptr;
    HeaderPage* headerPage_ = nullptr;
    FooterPage* footerPage_ = nullptr;
    SpecialPage* specialPage_ = nullptr;
    ExtensionPage* extensionPage_ = nullptr;
    std::unique_ptr<CommandStrip> strip_;

    std::unique_ptr<SpecialSettingsCommands> specialCommands_;
    std::unique_ptr<RunHost> runHost_;
    // Declared after the host it talks to, so that a run still going is stopped first.
    std::unique_ptr<BackgroundRun> backgroundRun_;
};

} // namespace quorvane::ui
