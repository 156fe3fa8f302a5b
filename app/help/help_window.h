#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace quorvane::app {

// The help viewer's window: one page of the help document at a time, with its links, a button
// back to the contents and the browser's back and forward. It is a window of its own, never
// modal, and it does not keep the program running once the main window has closed.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QString helpFolder);

    // Shows `page` (a file name inside the help folder) and brings the window to the front. A
    // page that is missing is named in the window instead.
    void ShowPage(const QString& page);

private:
    void BuildControls();
    void ShowMissingFile(const QString& file);
    void ComeForward();

    QString helpFolder_;
    QTextBrowser* browser_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
};

} // namespace quorvane::app
