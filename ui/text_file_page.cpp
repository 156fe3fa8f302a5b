/*
 * Builds the input-files tab on its canvas and turns drops of local files into the filesDropped
 * signal. The constructor places each control at fixed canvas coordinates. The three drag handlers
 * all filter the drag's data through LocalPaths, so a drag carrying no local file is refused on
 * entry and move and ignored on drop.
 */
#include "ui/text_file_page.h"

#include "ui/controls.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace quorvane::ui {
namespace {

// Keeps only URLs naming local files, converted to the platform's separators; null data, data
// without URLs, or only remote URLs give an empty list, which the handlers take as refusal.
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    return paths;
}

} // namespace

TextFilePage::TextFilePage(QWidget* tabControl) : TabPage(tabControl) {
    setObjectName(QStringLiteral("TextFilePage"));
    QWidget* page = Canvas();
    // Rectangles are x, y, width, height on the canvas, which starts at the tab control's corner,
    // so y 24 is the first row below the strip.
    AddLabel(page, "Label5", "ﾃｷｽﾄﾌｧｲﾙ：", {16, 24, 73, 17});
    fileName = AddEntry(page, "FileName", {16, 40, 409, 18});
    fileSelect = AddButton(page, "FileSelect", "…", {424, 40, 25, 17});
    textEdit = AddButton(page, "TextEdit", "Edit", {456, 40, 33, 17});
    AddLine(page, "Line1", 6, 60, 486);
    add = AddButton(page, "Add", "▼", {16, 64, 433, 17});
    fileList = AddList(page, "FileList", {16, 80, 433, 172});
    listEdit = AddButton(page, "ListEdit", "Edit", {456, 80, 33, 25});
    fileUp = AddButton(page, "FileUp", "↑", {456, 128, 33, 25});
    fileDown = AddButton(page, "FileDown", "↓", {456, 152, 33, 25});
    remove = AddButton(page, "Delete", "DEL", {456, 224, 33, 25});

    QWidget* conditions = AddFrame(page, "変換条件", {8, 264, 481, 65});
    fileAddCheck = AddCheck(conditions, "FileAddCheck", "ﾌｧｲﾙの結合", {8, 16, 121, 17}, true);
    autoSepCheck = AddCheck(conditions, "AutoSepCheck", "自動分割", {120, 16, 73, 17}, false);
    fileSepName = AddLabel(conditions, "FileSepName", "ｾﾊﾟﾚｰﾀ (HTML形式)", {8, 40, 113, 17});
    fileSepText = AddEntry(conditions, "FileSepText", {120, 40, 353, 18});

    // Dropped files go to the page, not into the text of the entry box under the pointer.
    setAcceptDrops(true);
    // Entry boxes take dropped text themselves, so their drops are switched off to let the drop
    // reach the page.
    fileName->setAcceptDrops(false);
    fileSepText->setAcceptDrops(false);
    SetNoHelpContext(autoSepCheck);
    GiveHelpContext(this, 100);
}

void TextFilePage::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TextFilePage::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TextFilePage::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    emit filesDropped(paths);
}

} // namespace quorvane::ui
