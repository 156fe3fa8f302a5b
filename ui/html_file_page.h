#pragma once

#include "ui/tab_page.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvane::ui {

// Tab "HTMLﾌｧｲﾙ": the page title, the conversion rules (a line start and the HTML line that
// replaces a line so beginning) and the output page.
class HtmlFilePage : public TabPage {
    Q_OBJECT

public:
    explicit HtmlFilePage(QWidget* tabControl);

    QLineEdit* title = nullptr;
    QLineEdit* text1 = nullptr;
    QLineEdit* text2 = nullptr;
    QPushButton* listAdd = nullptr;
    QPushButton* chgRep = nullptr;
    QListWidget* list1 = nullptr;
    QListWidget* list2 = nullptr;
    QPushButton* listDel = nullptr;
    QLineEdit* outFile = nullptr;
    QPushButton* outSelect = nullptr;
    QPushButton* htmlEdit = nullptr;
};

} // namespace quorvane::ui
