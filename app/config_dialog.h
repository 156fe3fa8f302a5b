#pragma once

#include "ui/dialog_service.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quorvane::app {

// The environment settings dialog "環境設定": the outside text and HTML editors and three
// switches, read from the settings file when it opens and written there at once on OK. Cancel,
// Esc and the close box write nothing.
class Config final : public QDialog {
    Q_OBJECT

public:
    Config(ui::DialogService& dialogs, QWidget* mainWindow);

private:
    void AddControls();
    void SetTabOrder();
    void LoadEnvironmentSettings();
    void SaveEnvironmentSettings();
    void ChooseEditor(QLineEdit* box, const QString& title);

    // The button handlers.
    void OnOk();
    void OnTextSel();
    void OnHTMLSel();

    ui::DialogService& dialogs_;
    QLineEdit* textEdit_ = nullptr;
    QPushButton* textSel_ = nullptr;
    QLineEdit* htmlEdit_ = nullptr;
    QPushButton* htmlSel_ = nullptr;
    QCheckBox* autoHTML_ = nullptr;
    QCheckBox* headCheck_ = nullptr;
    QCheckBox* futCheck_ = nullptr;
    QPushButton* command1_ = nullptr; // OK
    QPushButton* command2_ = nullptr; // Cancel
};

// Shows the dialog modally over `mainWindow` and returns when it is closed.
void ShowConfig(ui::DialogService& dialogs, QWidget* mainWindow);

} // namespace quorvane::app
