#pragma once

#include "ui/tab_page.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvane::ui {

// Tab "ﾃｷｽﾄﾌｧｲﾙ": the input files, and the switches for joining and splitting them. Files
// dropped onto the page from a file manager are offered as the input-file picker's answer.
class TextFilePage : public TabPage {
    Q_OBJECT

public:
    explicit TextFilePage(QWidget* tabControl);

    QLineEdit* fileName = nullptr;
    QPushButton* fileSelect = nullptr;
    QPushButton* textEdit = nullptr;
    QPushButton* add = nullptr;
    QListWidget* fileList = nullptr;
    QPushButton* listEdit = nullptr;
    QPushButton* fileUp = nullptr;
    QPushButton* fileDown = nullptr;
    QPushButton* remove = nullptr; // "Delete"
    QCheckBox* fileAddCheck = nullptr;
    QCheckBox* autoSepCheck = nullptr;
    QLabel* fileSepName = nullptr;
    QLineEdit* fileSepText = nullptr;

signals:
    // Local files dropped onto the page, as paths, in the order the file manager gave them.
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace quorvane::ui
