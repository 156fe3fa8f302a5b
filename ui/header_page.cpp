/*
 * Builds the header tab: the font and base size entries, a background frame, a hint line and the
 * header file row. The frame holds the picture path and five colour rows. The rows come from the
 * kColourRows table: row i fills colours[i] with a swatch, an entry, a "…" button and its dialog
 * title.
 */
#include "ui/header_page.h"

#include "ui/color_swatch.h"
#include "ui/controls.h"

#include "ui/help_context.h"
#include <QGroupBox>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvane::ui {
namespace {

// One colour row's object names, caption, dialog title and placement within the background frame.
struct ColourRow {
    const char* labelName;
    const char* caption;
    const char* swatchName;
    const char* fieldName;
    const char* pickerName;
    const char* dialogTitle;
    int labelX;
    int labelWidth;
    // Field and button sit 64 and 128 to the right of the swatch: a swatch at 56 (65 wide, ending
    // at 121) has its field at 120 and its button at 184, each overlapping the previous one by a
    // pixel.
    int swatchX; // the field and the button follow the swatch
    int y;
};

// The order must match the colours field: background, text, link, visited, active. The last three
// rows form a second column, with labels at 224 and swatches at 304.
constexpr ColourRow kColourRows[] = {
    {"Label10", "背景色", "BackLabel", "BackCol", "BackSel", "背景色を設定", 8, 41, 56, 40},
    {"Label11", "文字色", "TextLabel", "TextCol", "TextSel", "文字色を設定", 8, 41, 56, 64},
    {"Label12", "リンク色", "LinkLabel", "LinkCol", "Command1", "文字色を設定", 224, 73, 304, 40},
    {"Label13", "読込済リンク色", "LinkLabel1", "LinkCol1", "Command2", "文字色を設定", 224, 81,
     304, 64},
    {"Label14", "読込中リンク色", "LinkLabel2", "LinkCol2", "Command3", "文字色を設定", 224, 81,
     304, 88},
};

HeaderPage::Colour AddColourRow(QWidget* frame, const ColourRow& row) {
    AddLabel(frame, row.labelName, row.caption, {row.labelX, row.y, row.labelWidth, 17});
    HeaderPage::Colour colour;
    colour.swatch = new ColorSwatch(frame, row.swatchName, {row.swatchX, row.y, 65, 19});
    colour.field = AddEntry(frame, row.fieldName, {row.swatchX + 64, row.y, 65, 18});
    colour.picker = AddButton(frame, row.pickerName, "…", {row.swatchX + 128, row.y, 25, 17});
    // The title points into the constant table, so it stays valid as long as the program runs.
    colour.dialogTitle = row.dialogTitle;
    return colour;
}

} // namespace

HeaderPage::HeaderPage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("HeaderPage"));
    QWidget* page = Canvas();
    QWidget* header = AddFrame(page, "ﾍｯﾀﾞｰ情報　＜ﾍｯﾀﾞｰﾌｧｲﾙは、ﾍｯﾀﾞｰ情報の後に追加されます＞",
                               {8, 32, 481, 249});
    AddLabel(header, "Label8", "フォント", {8, 24, 49, 17});
    fontText = AddEntry(header, "FontText", {56, 24, 249, 18});
    fontSel = AddButton(header, "FontSel", "…", {304, 24, 25, 17});
    AddLabel(header, "Label16", "BaseFontサイズ", {352, 24, 89, 17});
    baseSize = AddEntry(header, "BaseSize", {440, 24, 25, 18});

    QWidget* background = AddFrame(header, "背景", {8, 48, 465, 113});
    AddLabel(background, "Label9", "画像", {8, 16, 33, 17});
    pictName = AddEntry(background, "PictName", {56, 16, 377, 18});
    pictSel = AddButton(background, "PictSel", "…", {432, 16, 25, 17});
    // The loop runs over colours.size(), which is 5, and reads kColourRows[i]; the table must keep
    // at least as many rows as the array has entries.
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = AddColourRow(background, kColourRows[i]);

    QLabel* hint = AddLabel(header, "Label15",
                            "未指定にする時は、文字列を消去して下さい。　（スペースは不可）",
                            {8, 168, 425, 17});
    SetCaptionColour(hint, kHintMaroon);

    AddLabel(page, "Label2", "ヘッダーファイル  (HTML形式)：", {16, 288, 241, 17});
    hedName = AddEntry(page, "HedName", {16, 304, 409, 18});
    hedFile = AddButton(page, "HedFile", "…", {424, 304, 25, 17});
    headEdit = AddButton(page, "HeadEdit", "Edit", {456, 304, 33, 17});

    SetHelpContext(headEdit, 200);
    GiveHelpContext(this, 300);
}

} // namespace quorvane::ui
