/*
 * Builds the environment settings dialog, fills it from the settings file and writes it back on
 * OK. Construction has a fixed order: add the controls, chain the tab order, centre over the main
 * window, load the settings, then focus the text editor path. OK saves and then accepts; Cancel
 * only rejects. The two "…" buttons share ChooseEditor, which asks the DialogService for a file
 * and copies the choice into the matching box. ShowConfig runs one dialog modally and discards it
 * afterwards.
 */
#include "app/config_dialog.h"

#include "app/shell_messages.h"
#include "app/window_placement.h"
#include "settings/environment_settings.h"
#include "ui/help_context.h"
#include "ui/one_line_entry.h"
#include "ui/qt_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvane::app {
namespace {

constexpr int kWidth = 452;
constexpr int kHeight = 193;
constexpr int kHelpTopic = 1000;
constexpr int kPickerHelpTopic = 100;

// The editor pickers: the first choice lists the programs that can be started, the second
// every file; only an existing file in an existing folder is accepted.
const QString kEditorFilter = QStringLiteral("EXE ﾌｧｲﾙ(*.EXE)|*.exe|すべてのﾌｧｲﾙ (*.*)|*.*");
constexpr unsigned kEditorPickerOptions =
    ui::file_dialog_option::kHideReadOnly | ui::file_dialog_option::kShowHelp |
    ui::file_dialog_option::kFolderMustExist | ui::file_dialog_option::kFileMustExist |
    ui::file_dialog_option::kExplorerStyle | ui::file_dialog_option::kLongNames;
static_assert(kEditorPickerOptions == 2627604);

// Gives a control its object name, geometry and the dialog's help topic, then returns the same
// pointer with its concrete type, so the caller can keep it as a QLineEdit, QPushButton or
// QCheckBox member.
template <typename Control> Control* Place(Control* control, const char* name, const QRect& place) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(place);
    ui::SetHelpContext(control, kHelpTopic);
    return control;
}

} // namespace

Config::Config(ui::DialogService& dialogs, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("Config"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFixedSize(kWidth, kHeight);
    AddControls();
    SetTabOrder();
    // Runs after setFixedSize and AddControls, so the size being centred is the dialog's final
    // one.
    CentreOver(*this, mainWindow);
    // Loads the settings only after every box and switch exists, since it writes into all of them.
    LoadEnvironmentSettings();
    textEdit_->setFocus();
}

void Config::AddControls() {
    Place(new QLabel(QStringLiteral("ﾃｷｽﾄ ｴﾃﾞｨﾀ"), this), "Label2", QRect(8, 8, 73, 17));
    textEdit_ = Place(new QLineEdit(this), "TextEdit", QRect(80, 8, 345, 18));
    textSel_ = Place(new QPushButton(QStringLiteral("…"), this), "TextSel", QRect(424, 8, 25, 17));
    Place(new QLabel(QStringLiteral("HTML ｴﾃﾞｨﾀ"), this), "Label1", QRect(8, 40, 73, 17));
    htmlEdit_ = Place(new QLineEdit(this), "HTMLEdit", QRect(80, 40, 345, 18));
    htmlSel_ = Place(new QPushButton(QStringLiteral("…"), this), "HTMLSel", QRect(424, 40, 25, 17));
    ui::KeepOneLine(textEdit_);
    ui::KeepOneLine(htmlEdit_);
    autoHTML_ = Place(new QCheckBox(QStringLiteral("変換完了後、HTMLｴﾃﾞｨﾀを自動起動"), this),
                      "AutoHTML", QRect(80, 64, 217, 25));
    headCheck_ = Place(
        new QCheckBox(QStringLiteral("終了時にヘッダー情報を保存し、次回起動時にも使用"), this),
        "HeadCheck", QRect(80, 96, 345, 17));
    futCheck_ = Place(
        new QCheckBox(QStringLiteral("終了時にフッター情報を保存し、次回起動時にも使用"), this),
        "FutCheck", QRect(80, 120, 353, 17));
    command2_ =
        Place(new QPushButton(QStringLiteral("Cancel"), this), "Command2", QRect(264, 160, 81, 25));
    command1_ =
        Place(new QPushButton(QStringLiteral("OK"), this), "Command1", QRect(360, 160, 81, 25));
    // As the default button, OK is pressed by Enter from any field, which saves the settings.
    command1_->setDefault(true);

    connect(command1_, &QPushButton::clicked, this, &Config::OnOk);
    // Cancel goes straight to reject and never reaches SaveEnvironmentSettings.
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
    connect(textSel_, &QPushButton::clicked, this, &Config::OnTextSel);
    connect(htmlSel_, &QPushButton::clicked, this, &Config::OnHTMLSel);
}

// The paths and their pickers first, then the two commands, then the switches.
void Config::SetTabOrder() {
    QWidget* order[] = {textEdit_, textSel_,  htmlEdit_,  htmlSel_, command1_,
                        command2_, autoHTML_, headCheck_, futCheck_};
    // Chains neighbouring pairs, so the nine widgets take eight setTabOrder calls and the first
    // widget leads the chain.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Each opening starts from the file: what was changed and cancelled last time is gone.
void Config::LoadEnvironmentSettings() {
    settings::EnvironmentSettings environment = settings::ReadEnvironmentSettings();
    // The paths are stored as UTF-8 and decoded here; SaveEnvironmentSettings encodes them back
    // with toStdString, which also yields UTF-8.
    textEdit_->setText(ui::FromUtf8(environment.TextEdit));
    htmlEdit_->setText(ui::FromUtf8(environment.HTMLEdit));
    autoHTML_->setChecked(environment.AutoHTML);
    headCheck_->setChecked(environment.HeadCheck);
    futCheck_->setChecked(environment.FutCheck);
}

// All five keys are written, changed or not, the paths as typed. A write that fails is told,
// as the user would otherwise believe the editors saved; the dialog closes all the same.
void Config::SaveEnvironmentSettings() {
    settings::EnvironmentSettings environment;
    environment.TextEdit = textEdit_->text().toStdString();
    environment.HTMLEdit = htmlEdit_->text().toStdString();
    environment.AutoHTML = autoHTML_->isChecked();
    environment.HeadCheck = headCheck_->isChecked();
    environment.FutCheck = futCheck_->isChecked();
    settings::ProfileWrite written = settings::WriteEnvironmentSettings(environment);
    // The error box is parented to the dialog, which is still open because OnOk only accepts after
    // saving.
    if (!written)
        dialogs_.ShowError(this, EnvironmentNotSavedMessage(SettingsFilePath(), written.error));
}

void Config::ChooseEditor(QLineEdit* box, const QString& title) {
    // The request carries the title, the editor filter, the picker options and the picker's own
    // help topic.
    ui::FileDialogRequest request{title, kEditorFilter, kEditorPickerOptions, kPickerHelpTopic};
    QStringList chosen = dialogs_.OpenFileDialog(this, request);
    // An empty list means the picker was cancelled, and the box keeps its text; otherwise only the
    // first chosen file is used.
    if (!chosen.isEmpty())
        box->setText(chosen.constFirst());
}

void Config::OnOk() {
    // Saving comes before accept, so a failed write is reported while the dialog is still on
    // screen.
    SaveEnvironmentSettings();
    accept();
}

void Config::OnTextSel() {
    ChooseEditor(textEdit_, QStringLiteral("テキストエディタの指定"));
}

void Config::OnHTMLSel() {
    ChooseEditor(htmlEdit_, QStringLiteral("HTMLエディタの指定"));
}

void ShowConfig(ui::DialogService& dialogs, QWidget* mainWindow) {
    // The dialog lives on the stack, so each call builds and loads a fresh one and destroys it
    // when exec returns.
    Config dialog(dialogs, mainWindow);
    dialog.exec();
}

} // namespace quorvane::app
