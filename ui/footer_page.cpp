/*
 * Builds the footer tab. A frame holds a text entry, the ▼ and 更新 buttons, and a list with ↑, ↓
 * and Del buttons beside it. Below the frame sit the footer file path with its "…" and Edit
 * buttons.
 */
#include "ui/footer_page.h"

#include "ui/controls.h"

#include "ui/help_context.h"
#include <QGroupBox>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quorvane::ui {

FooterPage::FooterPage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("FooterPage"));
    QWidget* page = Canvas();
    QWidget* footer =
        AddFrame(page, "ﾌｯﾀｰ情報　＜ﾌｯﾀｰﾌｧｲﾙは、ﾌｯﾀｰ情報の後に追加されます＞", {8, 32, 481, 249});
    futText = AddEntry(footer, "FutText", {8, 16, 465, 18});
    AddLine(footer, "Line3", 6, 36, 473);
    futAdd = AddButton(footer, "FutAdd", "▼", {8, 40, 425, 17});
    futRep = AddButton(footer, "FutRep", "更新", {432, 40, 41, 17});
    futList = AddList(footer, "FutList", {8, 56, 425, 184});
    futUp = AddButton(footer, "FutUp", "↑", {440, 64, 33, 25});
    futDown = AddButton(footer, "FutDown", "↓", {440, 88, 33, 25});
    futDel = AddButton(footer, "FutDel", "Del", {440, 216, 33, 25});

    AddLabel(page, "Label3", "フッターファイル  (HTML形式)：", {16, 288, 249, 17});
    futName = AddEntry(page, "FutName", {16, 304, 409, 18});
    futFile = AddButton(page, "FutFile", "…", {424, 304, 25, 17});
    futEdit = AddButton(page, "FutEdit", "Edit", {456, 304, 33, 17});

    // The update button carries no help topic. Edit gets 200, the same topic the HTML file tab
    // passes to GiveHelpContext, and the tab itself gets 400.
    SetNoHelpContext(futRep);
    SetHelpContext(futEdit, 200);
    GiveHelpContext(this, 400);
}

} // namespace quorvane::ui
