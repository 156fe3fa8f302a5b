#pragma once

#include <QWidget>

class QListWidget;
class QProgressBar;
class QPushButton;

namespace quorvane::ui {

// The commands below the tabs, the two progress bars and 中止 that take their place while a
// conversion runs, and the window's hidden list of the pages the last run wrote. All are
// placed in the window's client area.
struct CommandStrip {
    explicit CommandStrip(QWidget* window);

    QPushButton* exec = nullptr;
    QPushButton* onHelp = nullptr;
    QPushButton* about = nullptr;
    QPushButton* command4 = nullptr; // 環境設定
    QPushButton* endCommand = nullptr;
    QPushButton* cancelRun = nullptr; // 中止: shown beside the bars while a run goes
    QProgressBar* fileProgress = nullptr; // ProgressBar1
    QProgressBar* lineProgress = nullptr; // ProgressBar2
    QListWidget* outFileList = nullptr;

    // Busy: the commands give way to the progress bars and 中止; idle: the other way round.
    void ShowBusy(bool busy);
};

} // namespace quorvane::ui
