#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorvane::app {

// The About box: the icon, the program's name and "Version 1.21", centred over the main window.
// It asks for no close box; OK (or Enter) closes it, Esc does not. A window manager that shows a
// close box all the same closes it as OK does.
class VersionForm final : public QDialog {
    Q_OBJECT

public:
    explicit VersionForm(QWidget* mainWindow);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddControls();
};

// Shows the About box modally over `mainWindow` and returns when it is closed.
void ShowVersionForm(QWidget* mainWindow);

} // namespace quorvane::app
