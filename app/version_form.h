#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorvane::app {

// The About box: the icon, the program's name and "Version 1.21", centred over the main window.
// It has no close box; only OK (or Enter) closes it, Esc does not.
class VersionForm final : public QDialog {
    Q_OBJECT

public:
    explicit VersionForm(QWidget* mainWindow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddControls();
};

// Shows the About box modally over `mainWindow` and returns when it is closed.
void ShowVersionForm(QWidget* mainWindow);

} // namespace quorvane::app
