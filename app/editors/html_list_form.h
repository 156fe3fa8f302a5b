#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace quorvane::app {

class EditorLauncher;

// "HTML ﾌｧｲﾙ一覧": the pages that a run wrote, the main page first. A double click opens a page
// in the HTML editor and leaves the list open, so that the user can open several in turn.
class HTMLListForm final : public QDialog {
    Q_OBJECT
public:
    HTMLListForm(const QStringList& pagesWritten, EditorLauncher& editors, QWidget* mainWindow);

private:
    void BuildControls();
    void FillList(const QStringList& pagesWritten);
    void OpenPage(QListWidgetItem* item);

    EditorLauncher& editors_;
    QListWidget* list_ = nullptr;
};

} // namespace quorvane::app
