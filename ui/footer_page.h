/*
 * Declares the footer tab. Its constructor fills the public control fields, which hold null until
 * then.
 */
#pragma once

#include "ui/tab_page.h"

// Forward declarations are enough because the fields are only pointers.
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvane::ui {

// Tab "ﾌｯﾀｰ": the footer lines and the footer file.
class FooterPage : public TabPage {
    Q_OBJECT

public:
    explicit FooterPage(QWidget* tabControl);

    QLineEdit* futText = nullptr;
    QPushButton* futAdd = nullptr;
    QPushButton* futRep = nullptr;
    QListWidget* futList = nullptr;
    QPushButton* futUp = nullptr;
    QPushButton* futDown = nullptr;
    QPushButton* futDel = nullptr;
    QLineEdit* futName = nullptr;
    QPushButton* futFile = nullptr;
    QPushButton* futEdit = nullptr;
};

} // namespace quorvane::ui
