/*
 * Builds the HTML file tab. It holds the title entry and a rules frame. In the frame, a line-start
 * entry and its HTML entry sit above two side-by-side lists, each pair joined by an arrow label.
 * The output file row with its "…" and Edit buttons comes last.
 */
#include "ui/html_file_page.h"

#include "ui/controls.h"

#include "ui/japanese_fonts.h"
#include <QGroupBox>

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quorvane::ui {
namespace {

// The arrows between a rule's line start and its HTML.
void AddArrow(QWidget* parent, const char* name, const QRect& place) {
    QLabel* arrow = AddLabel(parent, name, "→", place);
    // kProportionalGothic is a name InstallJapaneseFonts substitutes with an installed gothic, so
    // the arrow is drawn in that font at 9.75 points, bold.
    QFont font(QString::fromUtf8(kProportionalGothic));
    font.setPointSizeF(9.75);
    font.setBold(true);
    arrow->setFont(font);
}

} // namespace

HtmlFilePage::HtmlFilePage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("HtmlFilePage"));
    QWidget* page = Canvas();
    AddLabel(page, "Label1", "タイトル：", {16, 32, 49, 17});
    title = AddEntry(page, "Title", {16, 48, 465, 18});

    QWidget* rules = AddFrame(page, "変換規則　＜行頭からの文字を識別＞", {8, 72, 481, 209});
    text1 = AddEntry(rules, "Text1", {8, 16, 121, 18});
    AddArrow(rules, "Label6", {128, 16, 17, 17});
    text2 = AddEntry(rules, "Text2", {144, 16, 329, 18});
    AddLine(rules, "Line4", 5, 37, 472);
    listAdd = AddButton(rules, "ListAdd", "▼", {8, 40, 425, 17});
    chgRep = AddButton(rules, "ChgRep", "更新", {432, 40, 41, 17});
    // list1 is as wide as text1 and list2 lines up with text2, with an arrow label between them,
    // mirroring the entry row above.
    list1 = AddList(rules, "List1", {8, 56, 121, 136});
    AddArrow(rules, "Label7", {128, 112, 17, 17});
    list2 = AddList(rules, "List2", {144, 56, 289, 136});
    listDel = AddButton(rules, "ListDel", "DEL", {440, 168, 33, 25});

    AddLabel(page, "Label4", "出力ファイル  (HTML形式)： <ﾃｷｽﾄﾌｧｲﾙを結合しない場合はｲﾝﾃﾞｯｸｽﾌｧｲﾙ名>",
             {16, 288, 425, 17});
    outFile = AddEntry(page, "OutFile", {16, 304, 409, 18});
    outSelect = AddButton(page, "OutSelect", "…", {424, 304, 25, 17});
    htmlEdit = AddButton(page, "HTMLEdit", "Edit", {456, 304, 33, 17});

    // The update button has no help topic, like the footer tab's, while the tab as a whole takes
    // topic 200.
    SetNoHelpContext(chgRep);
    GiveHelpContext(this, 200);
}

} // namespace quorvane::ui
