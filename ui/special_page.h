#pragma once

#include "ui/tab_page.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvane::ui {

// Tab "特殊設定": the line starts that mark a subject, a sender or a date line, each with the
// heading of its index column; the lines to skip; automatic splitting; and the commands that
// save, read and reset these special settings.
class SpecialPage : public TabPage {
    Q_OBJECT

public:
    explicit SpecialPage(QWidget* tabControl);

    // One of the three frames of a captured value.
    struct CaptureGroup {
        QLineEdit* title = nullptr; // heading of the index column
        QLineEdit* entry = nullptr;
        QPushButton* add = nullptr;
        QPushButton* replace = nullptr;
        QListWidget* list = nullptr;
        QPushButton* up = nullptr;
        QPushButton* down = nullptr;
        QPushButton* remove = nullptr;
    };

    CaptureGroup subject;
    CaptureGroup sender;
    CaptureGroup date;

    QCheckBox* skipCheck = nullptr;
    QLineEdit* skipText = nullptr;
    QPushButton* skipAdd = nullptr;
    QPushButton* skipRep = nullptr;
    QListWidget* skipList = nullptr;
    QPushButton* skipDel = nullptr;

    QLineEdit* sepCheckText = nullptr;
    QCheckBox* sepLineDel = nullptr;
    QLineEdit* childFileName = nullptr;

    QPushButton* reset = nullptr; // Command5
    QPushButton* sepRead = nullptr;
    QPushButton* sepSave = nullptr;
};

} // namespace quorvane::ui
