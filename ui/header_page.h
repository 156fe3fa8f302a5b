#pragma once

#include "ui/tab_page.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace quorvane::ui {

class ColorSwatch;

// Tab "ﾍｯﾀﾞｰ": the font, base font size, background picture, the five colours with their
// swatches, and the header file.
class HeaderPage : public TabPage {
    Q_OBJECT

public:
    explicit HeaderPage(QWidget* tabControl);

    // One colour: its field, its swatch, its "…" button and the title of its dialog.
    struct Colour {
        QLineEdit* field = nullptr;
        ColorSwatch* swatch = nullptr;
        QPushButton* picker = nullptr;
        const char* dialogTitle = "";
    };

    QLineEdit* fontText = nullptr;
    QPushButton* fontSel = nullptr;
    QLineEdit* baseSize = nullptr;
    QLineEdit* pictName = nullptr;
    QPushButton* pictSel = nullptr;
    // Background, text, link, visited link, active link.
    std::array<Colour, 5> colours;
    QLineEdit* hedName = nullptr;
    QPushButton* hedFile = nullptr;
    QPushButton* headEdit = nullptr;
};

} // namespace quorvane::ui
