/*
 * Builds the help window's buttons and text browser and shows one page at a time. ShowPage joins
 * the page name to the help folder. It either loads that file into the browser or writes a notice
 * naming the missing path, then brings the window to the front. While a modal dialog is shown, the
 * window is tied to that dialog. The back and forward buttons follow the browser's own history
 * through its signals.
 */
#include "app/help/help_window.h"

#include "app/help/help_topics.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace quorvane::app {

HelpWindow::HelpWindow(QString helpFolder) : helpFolder_(std::move(helpFolder)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Quorvane ヘルプ"));
    // Without this, closing the help window while it is the last visible one could end the event
    // loop.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 560);
    BuildControls();
}

void HelpWindow::BuildControls() {
    auto* contents = new QPushButton(QStringLiteral("目次(&C)"), this);
    contents->setObjectName(QStringLiteral("HelpContents"));
    back_ = new QPushButton(QStringLiteral("戻る(&B)"), this);
    back_->setObjectName(QStringLiteral("HelpBack"));
    // Both buttons start off because the browser has no history yet. Its backwardAvailable and
    // forwardAvailable signals turn them on once pages have been followed.
    back_->setEnabled(false);
    forward_ = new QPushButton(QStringLiteral("進む(&F)"), this);
    forward_->setObjectName(QStringLiteral("HelpForward"));
    forward_->setEnabled(false);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpText"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(contents, &QPushButton::clicked, this,
            [this] { ShowPage(QString::fromLatin1(kHelpContentsPage)); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
}

void HelpWindow::ShowPage(const QString& page) {
    // A folder "/opt/help" and page "color.html" give "/opt/help/color.html".
    QString file = helpFolder_ + QLatin1Char('/') + page;
    if (QFileInfo(file).isFile())
        browser_->setSource(QUrl::fromLocalFile(file));
    else
        ShowMissingFile(file);
    ComeForward();
}

void HelpWindow::ShowMissingFile(const QString& file) {
    // The path is escaped so that characters such as < or & in a folder name show as text instead
    // of being read as markup.
    browser_->setHtml(QStringLiteral("<p>ヘルプファイルが見つかりません。</p><p>%1</p>")
                          .arg(file.toHtmlEscaped()));
}

void HelpWindow::ComeForward() {
    // A modal dialog blocks every window but its own; the help asked for from inside it must
    // stay usable, so it belongs to that dialog while it is shown from there.
    QWidget* modal = QApplication::activeModalWidget();
    // winId makes the widget native so that windowHandle() is not null before the first show. The
    // next line relies on it.
    winId();
    // Passing null clears a link left over from an earlier call made within a dialog that is now
    // gone.
    windowHandle()->setTransientParent(modal && modal != this ? modal->windowHandle() : nullptr);
    show();
    raise();
    activateWindow();
}

} // namespace quorvane::app
