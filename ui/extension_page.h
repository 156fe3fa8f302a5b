#pragma once

#include "ui/tab_page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace quorvane::ui {

class PinnedCheck;

// Tab "拡張": how texts are read (their encoding, or as mail), how pages are encoded, what a
// mail archive's pages show (headers, index order, attachments, addresses), and what pages
// offer (links between split pages, links in text, the page form, a thread index, search).
// With its defaults, code page 932 text gives the same pages as before the tab existed.
// Every control has an access key of its own, none of them taken elsewhere in the window.
class ExtensionPage : public TabPage {
    Q_OBJECT

public:
    explicit ExtensionPage(QWidget* tabControl);

    QComboBox* inputCode = nullptr;
    QComboBox* pageCode = nullptr;
    PinnedCheck* charsetMeta = nullptr; // pinned ticked while pages are UTF-8 or mail
    QCheckBox* mailMode = nullptr;
    QLabel* mailHeadersLabel = nullptr;
    QLineEdit* mailHeaders = nullptr;
    QLabel* indexOrderLabel = nullptr;
    QComboBox* indexOrder = nullptr;
    QCheckBox* threadIndex = nullptr;
    QCheckBox* saveAttachments = nullptr;
    QCheckBox* hideAddresses = nullptr;
    QCheckBox* navLinks = nullptr;
    QCheckBox* textLinks = nullptr;
    QComboBox* pageForm = nullptr;
    QCheckBox* searchIndex = nullptr;
};

} // namespace quorvane::ui
