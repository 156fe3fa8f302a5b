// The help document and its viewer: every topic number opens its page, the pages link only to
// pages that exist, a missing document is named, and F1 opens the focused control's topic,
// also from inside a modal dialog whose help must stay usable.

#include "app/help/help_key.h"
#include "app/help/help_topics.h"
#include "app/help/help_viewer.h"
#include "tests/app/editors_modal_watcher.h"
#include "ui/controls.h"
#include "ui/help_context.h"
#include "ui/qt_dialog_service.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

using namespace quorvane;
using quorvane::testing::ModalWatcher;

namespace {

// Finds the viewer's window among the top-level widgets by object name; returns null when none has
// that name.
QWidget* HelpWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("HelpWindow"))
            return window;
    }
    return nullptr;
}

// Returns the page text widget inside that window, or null when there is no window.
QTextBrowser* HelpText() {
    QWidget* window = HelpWindow();
    return window ? window->findChild<QTextBrowser*>("HelpText") : nullptr;
}

// The file name of the page the viewer shows; empty when it shows none.
QString ShownPage() {
    // A hidden window counts as showing nothing, so tests can tell whether a request made the
    // viewer appear.
    QTextBrowser* text = HelpText();
    return text && HelpWindow()->isVisible() ? QFileInfo(text->source().toLocalFile()).fileName()
                                             : QString();
}

// Returns empty text when the file cannot be opened, so a missing page fails every check that
// searches its text.
QString ReadPage(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Clicks a button of the help window as the window system would, so that a window that a modal
// dialog blocks does not get the click.
void ClickInHelpWindow(const char* button) {
    QWidget* window = HelpWindow();
    // The button's centre is mapped into window coordinates because the click goes to the window
    // handle, not to the button widget.
    auto* target = window->findChild<QPushButton*>(button);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      target->mapTo(window, target->rect().center()));
}

} // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    // Each topic number is paired with its page file and the title that page declares. 999 has no
    // topic and falls back to the contents page.
    void topicsOpenTheirPages_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");

        QTest::newRow("100") << 100 << "textfile.html"
                             << "[ﾃｷｽﾄﾌｧｲﾙ] タブ";
        QTest::newRow("101") << 101 << "color.html"
                             << "色の設定";
        QTest::newRow("102") << 102 << "font.html"
                             << "フォントの設定";
        QTest::newRow("200") << 200 << "htmlfile.html"
                             << "[HTMLﾌｧｲﾙ] タブ";
        QTest::newRow("300") << 300 << "header.html"
                             << "[ﾍｯﾀﾞｰ] タブ";
        QTest::newRow("400") << 400 << "footer.html"
                             << "[ﾌｯﾀｰ] タブ";
        QTest::newRow("500") << 500 << "special.html"
                             << "[特殊設定] タブ";
        QTest::newRow("600") << 600 << "extension.html"
                             << "[拡張] タブ";
        QTest::newRow("800") << 800 << "about.html"
                             << "バージョン情報";
        QTest::newRow("1000") << 1000 << "settings.html"
                              << "環境設定";
        QTest::newRow("number without a topic") << 999 << "index.html"
                                                << "Quorvane ヘルプ — 目次";
    }

    void topicsOpenTheirPages() {
        QFETCH(int, topic);
        QFETCH(QString, page);
        QFETCH(QString, title);
        // A fresh viewer for each row; the checks go through the top-level window it shows.
        app::HelpViewer viewer;

        viewer.ShowTopic(topic);

        QCOMPARE(ShownPage(), page);
        QCOMPARE(HelpText()->documentTitle(), title);
        QCOMPARE(HelpWindow()->windowTitle(), QStringLiteral("Quorvane ヘルプ"));
        // The help window must not be modal, so it never blocks the window that asked for help.
        QVERIFY(!HelpWindow()->isModal());
    }

    // Back and Forward walk the viewer's history of contents, then settings, and Contents returns
    // to index.html.
    void contentsAndNavigation() {
        app::HelpViewer viewer;
        viewer.ShowContents();
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));

        viewer.ShowTopic(1000);
        QCOMPARE(ShownPage(), QStringLiteral("settings.html"));
        ClickInHelpWindow("HelpBack");
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
        ClickInHelpWindow("HelpForward");
        QCOMPARE(ShownPage(), QStringLiteral("settings.html"));
        ClickInHelpWindow("HelpContents");
        QCOMPARE(ShownPage(), QStringLiteral("index.html"));
    }

    // Each link names a page (and anchor) of the document, and the contents reach every page.
    void documentLinksOnlyToItsOwnPages() {
        // Reads the help files on disk in the default folder, not through the viewer.
        QDir folder(app::DefaultHelpFolder());
        QStringList pages = folder.entryList({"*.html"}, QDir::Files);
        QVERIFY(pages.contains("index.html"));
        // Group 1 is the target file before any #, group 2 the anchor after it. An href made only
        // of an anchor leaves group 1 empty and means the page itself.
        QRegularExpression link("href=\"([^\"#]*)(?:#([^\"]*))?\"");
        QSet<QString> linkedFromContents;
        for (const QString& page : pages) {
            QString html = ReadPage(folder.filePath(page));
            QVERIFY2(html.contains("<meta charset=\"utf-8\">"), qPrintable(page));
            for (const auto& match : link.globalMatch(html)) {
                QString target = match.captured(1).isEmpty() ? page : match.captured(1);
                QVERIFY2(folder.exists(target), qPrintable(page + " -> " + target));
                QString anchor = match.captured(2);
                // An anchor counts only when the target page holds a matching name attribute.
                QVERIFY2(anchor.isEmpty() ||
                             ReadPage(folder.filePath(target)).contains("name=\"" + anchor + "\""),
                         qPrintable(page + " -> " + target + "#" + anchor));
                // Only links from the contents page are gathered; every other page must then
                // appear among them.
                if (page == "index.html")
                    linkedFromContents.insert(target);
            }
        }
        for (const QString& page : pages) {
            if (page != "index.html")
                QVERIFY2(linkedFromContents.contains(page), qPrintable(page));
        }
    }

    // Topic 0 opens the contents and 1000 a real topic; both must name the page they would have
    // shown.
    void missingDocumentIsNamed_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("page");
        QTest::newRow("contents") << 0 << "index.html";
        QTest::newRow("topic") << 1000 << "settings.html";
    }

    void missingDocumentIsNamed() {
        QFETCH(int, topic);
        QFETCH(QString, page);
        // A folder name with spaces that is never created, so every page lookup in it fails.
        QString folder = QDir::tempPath() + "/quorvane no help here";
        app::HelpViewer viewer(folder);

        viewer.ShowTopic(topic);

        QVERIFY(HelpWindow()->isVisible());
        // The message is a fixed first line, then the full path of the wanted page, with folder
        // and file joined by a slash.
        QCOMPARE(HelpText()->toPlainText(),
                 "ヘルプファイルが見つかりません。\n" + folder + "/" + page);
    }

    // A topic comes from the focused control, else from its frame, unless the control is marked as
    // having none. With neither, the contents open.
    void helpKeyOpensTheTopicOfTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::newRow("control with a number") << "Command4"
                                               << "settings.html";
        QTest::newRow("control without a number") << "OnHelp"
                                                  << "index.html";
        QTest::newRow("control in a frame with a number") << "SkipText"
                                                          << "special.html";
        QTest::newRow("control marked without a number in a frame with one") << "ChgRep"
                                                                             << "index.html";
    }

    void helpKeyOpensTheTopicOfTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(QString, page);
        app::HelpViewer viewer;
        // The key handler is installed on the application, so F1 is handled for whatever window
        // has the focus.
        app::InstallHelpKey(*qApp, viewer);
        QWidget window;
        window.setObjectName("Quorvane");
        auto* settingsButton = new QPushButton("環境設定(&C)", &window);
        settingsButton->setObjectName("Command4");
        ui::SetHelpContext(settingsButton, 1000);
        auto* helpButton = new QPushButton("ﾍﾙﾌﾟ(&H)", &window);
        helpButton->setObjectName("OnHelp");
        auto* frame = new QGroupBox("スキップ", &window);
        ui::SetHelpContext(frame, 500);
        auto* skipText = new QLineEdit(frame);
        skipText->setObjectName("SkipText");
        auto* replaceButton = new QPushButton("更新", frame);
        replaceButton->setObjectName("ChgRep");
        // Marked as having no topic, which must stop the frame's 500 from applying to it.
        ui::SetNoHelpContext(replaceButton);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(skipText);
        frameLayout->addWidget(replaceButton);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(settingsButton);
        layout->addWidget(helpButton);
        layout->addWidget(frame);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* focused = window.findChild<QWidget*>(control);
        focused->setFocus();

        // Sent to the window handle, as the window system delivers a key, rather than straight to
        // the focused widget.
        QTest::keyClick(window.windowHandle(), Qt::Key_F1);

        QCOMPARE(ShownPage(), page);
    }

    // A drop-down's open list is a window of its own, a popup: F1 there opens the topic of the
    // drop-down, not the contents.
    void helpKeyInAnOpenDropDownOpensItsTopic() {
        app::HelpViewer viewer;
        app::InstallHelpKey(*qApp, viewer);
        QWidget window;
        auto* frame = new QGroupBox("拡張", &window);
        ui::SetHelpContext(frame, 600);
        auto* choice = new QComboBox(frame);
        choice->addItems({"UTF-8", "Shift_JIS"});
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(choice);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        choice->setFocus();
        // While open, the popup list is its own window and takes the keys. The viewer must still
        // reach the drop-down's frame and its topic 600.
        choice->showPopup();
        QAbstractItemView* list = choice->view();
        QTRY_VERIFY(list->isVisible());

        QTest::keyClick(list, Qt::Key_F1);

        QCOMPARE(ShownPage(), QStringLiteral("extension.html"));
        // Closes the popup so it does not outlive the test's window.
        choice->hidePopup();
    }

    // F1 in a modal dialog opens its topic, and the help window takes clicks while the dialog
    // is still open.
    void helpFromAModalDialogStaysUsable() {
        // about.exec() blocks; the watcher's timer fires inside its loop and drives the dialog
        // from there.
        app::HelpViewer viewer;
        app::InstallHelpKey(*qApp, viewer);
        QDialog about;
        auto* ok = new QPushButton("OK", &about);
        ui::SetHelpContext(ok, 800);
        QString pageFromDialog;
        QString pageAfterClick;
        // ok is focused before F1, so the topic comes from it (800). The click on Contents goes
        // through the help window's handle, so it would be dropped if the open dialog blocked that
        // window.
        ModalWatcher watcher([&](QWidget& dialog) {
            ok->setFocus();
            QTest::keyClick(ok, Qt::Key_F1);
            pageFromDialog = ShownPage();
            ClickInHelpWindow("HelpContents");
            pageAfterClick = ShownPage();
            // Accepting ends exec so the test can check what was recorded.
            static_cast<QDialog&>(dialog).accept();
        });

        about.exec();

        QVERIFY(watcher.sawDialog());
        QCOMPARE(pageFromDialog, QStringLiteral("about.html"));
        QCOMPARE(pageAfterClick, QStringLiteral("index.html"));
    }

    // The colour and font dialogs of the window's pickers have topics of their own: F1 on any
    // of their controls opens it.
    void helpKeyInTheColourAndFontDialogs() {
        app::HelpViewer viewer;
        app::InstallHelpKey(*qApp, viewer);
        ui::QtDialogService dialogs;
        QStringList pages;
        ModalWatcher colourWatcher([&](QWidget& dialog) {
            // F1 goes to the dialog's focused control, or to the dialog itself when nothing has
            // focus. Either way the topic given to ChooseColor, 101, must open color.html.
            QWidget* focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(focused, Qt::Key_F1);
            pages.append(ShownPage());
            static_cast<QDialog&>(dialog).reject();
        });
        // The watcher's reject makes ChooseColor return no colour.
        QVERIFY(!dialogs.ChooseColor(nullptr, "背景色を設定", 101).has_value());
        // The colour watcher stops its timer after the first dialog, so this second watcher is
        // made only after the colour dialog has closed.
        ModalWatcher fontWatcher([&](QWidget& dialog) {
            QWidget* focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(focused, Qt::Key_F1);
            pages.append(ShownPage());
            static_cast<QDialog&>(dialog).reject();
        });
        QVERIFY(!dialogs.ChooseFontName(nullptr, "フォント名を設定", "", 1, 102).has_value());
        // 101 and 102 are the topics handed to the two pickers, mapped to pages as in
        // topicsOpenTheirPages.
        QCOMPARE(pages, (QStringList{"color.html", "font.html"}));
    }
};

QTEST_MAIN(HelpViewerTest)
#include "help_viewer_test.moc"
