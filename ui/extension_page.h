#pragma once

#include "ui/tab_page.h"

class QCheckBox;
class QComboBox;

namespace quorvane::ui {

class PinnedCheck;

// Tab "拡張": how texts are read (their encoding, or as mail), how pages are encoded, and what
// pages offer (links between split pages, links in text, the page form, a thread index).
// With its defaults, code page 932 text gives the same pages as before the tab existed.
class ExtensionPage : public TabPage {
    Q_OBJECT

public:
    explicit ExtensionPage(QWidget* tabControl);

    QComboBox* inputCode = nullptr;
    QComboBox* pageCode = nullptr;
    PinnedCheck* charsetMeta = nullptr; // pinned ticked while pages are UTF-8
    QCheckBox* mailMode = nullptr;
    QCheckBox* threadIndex = nullptr;
    QCheckBox* navLinks = nullptr;
    QCheckBox* textLinks = nullptr;
    QComboBox* pageForm = nullptr;
};

} // namespace quorvane::ui
