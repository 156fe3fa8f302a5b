// The end of a run: the HTML editor on the one page written when AutoHTML asks for it, else the
// list of written pages, where a double click opens a page and leaves the list open.

#include "app/editors/editor_launcher.h"
#include "app/editors/html_list_form.h"
#include "app/editors/run_end.h"
#include "settings/environment_settings.h"
#include "tests/app/editors_modal_watcher.h"
#include "tests/app/editors_scripted_associations.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/scripted_dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace quorvane;
using quorvane::testing::ModalWatcher;
using quorvane::testing::ScopedConfigHome;
using quorvane::testing::ScriptedAssociations;
using quorvane::testing::ScriptedDialogs;

namespace {

// Three pages in the order the list must show them; the double-click test opens rows 1 and 2.
const QStringList kThreePages{"/web/log.htm", "/web/Chil0000.htm", "/web/Chil0001.htm"};

// Stores a default environment with only AutoHTML changed into the current ScopedConfigHome, so
// the code under test reads this value back.
void SetAutoHTML(bool autoHTML) {
    settings::EnvironmentSettings environment;
    environment.AutoHTML = autoHTML;
    QVERIFY(settings::WriteEnvironmentSettings(environment));
}

// Reads every row's text from top to bottom, so that a list can be compared with a QStringList.
QStringList Entries(const QListWidget& list) {
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries.append(list.item(i)->text());
    return entries;
}

// A double click as the window system delivers it: press, release, press, release.
void DoubleClick(QListWidget& list, int row) {
    // visualItemRect is in the viewport's coordinates, so the point is mapped from the viewport to
    // the top-level window before it goes through the window handle.
    QPoint place = list.visualItemRect(list.item(row)).center();
    QWidget* window = list.window();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       list.viewport()->mapTo(window, place));
}

} // namespace

class RunEndTest : public QObject {
    Q_OBJECT

private slots:
    // The frame's top-left must sit half the spare width and height inside the owner's frame, with
    // integer division. For example, an owner frame 499 wide and a form frame 452 wide give (499 -
    // 452) / 2 = 23 pixels from the left.
    void listShowsThePagesCentredOverTheWindow() {
        ScopedConfigHome configHome;
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        app::EditorLauncher editors(dialogs, nullptr, associations);
        QWidget mainWindow;
        mainWindow.setGeometry(200, 150, 497, 376);
        mainWindow.show();
        app::HTMLListForm form(kThreePages, editors, &mainWindow);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("HTML ﾌｧｲﾙ一覧"));
        QCOMPARE(form.size(), QSize(450, 296));
        QRect owner = mainWindow.frameGeometry();
        QRect frame = form.frameGeometry();
        QCOMPARE(frame.topLeft(), owner.topLeft() + QPoint((owner.width() - frame.width()) / 2,
                                                           (owner.height() - frame.height()) / 2));
        auto* list = form.findChild<QListWidget*>("List1");
        QVERIFY(list);
        QCOMPARE(Entries(*list), kThreePages);
        // The list, not the OK button, holds the focus when the form opens, so Enter is first
        // delivered to the list.
        QCOMPARE(QApplication::focusWidget(), list);
        auto* hint = form.findChild<QLabel*>("Label1");
        QCOMPARE(hint->text(), QStringLiteral("ﾌｧｲﾙ名をﾀﾞﾌﾞﾙｸﾘｯｸするとHTMLｴﾃﾞｨﾀが起動します。"));
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        auto* ok = form.findChild<QPushButton*>("Command1");
        QVERIFY(ok->isDefault());
        QVERIFY(
            !(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        // Enter in the list presses OK; it does not open the page.
        list->setCurrentRow(1);
        // Row 1 is current, yet nothing opens: Return closes the form as accepted and the
        // associations record no path.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(associations.opened, QStringList{});
    }

    void doubleClickOpensPagesAndTheListStaysOpen() {
        ScopedConfigHome configHome; // no HTML editor named: the associated program opens it
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        app::EditorLauncher editors(dialogs, nullptr, associations);
        app::HTMLListForm form(kThreePages, editors, nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* list = form.findChild<QListWidget*>("List1");

        DoubleClick(*list, 1);
        DoubleClick(*list, 2);

        // Both double clicks reach the launcher in order, and the form is still shown after them.
        QCOMPARE(associations.opened, kThreePages.mid(1));
        QVERIFY(form.isVisible());
    }

    // Only one page with AutoHTML ticked skips the list; each other combination shows it.
    void finishRunHonoursAutoHTML_data() {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("autoHTML");
        QTest::addColumn<bool>("listShown");

        QStringList onePage{"/web/log.htm"};
        QTest::newRow("one page, AutoHTML ticked: the editor") << onePage << true << false;
        QTest::newRow("one page, AutoHTML cleared: the list") << onePage << false << true;
        QTest::newRow("three pages, AutoHTML ticked: the list") << kThreePages << true << true;
        QTest::newRow("three pages, AutoHTML cleared: the list") << kThreePages << false << true;
    }

    void finishRunHonoursAutoHTML() {
        QFETCH(QStringList, pages);
        QFETCH(bool, autoHTML);
        QFETCH(bool, listShown);
        ScopedConfigHome configHome;
        SetAutoHTML(autoHTML);
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        app::EditorLauncher editors(dialogs, nullptr, associations);
        QStringList listed;
        // Runs once a modal dialog appears, which here is the list when FinishRun shows one. It
        // copies the entries and presses OK so that FinishRun can return. When no list shows, it
        // never runs and listed stays empty.
        ModalWatcher watcher([&](QWidget& dialog) {
            listed = Entries(*dialog.findChild<QListWidget*>("List1"));
            QTest::mouseClick(dialog.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });

        // Blocks while the list is shown as a modal dialog; the first page is also passed on its
        // own.
        app::FinishRun(pages, pages.first(), editors, nullptr);

        QCOMPARE(watcher.sawDialog(), listShown);
        QCOMPARE(listed, listShown ? pages : QStringList{});
        // Without a list, exactly the first page goes to the associated program. With a list,
        // nothing opens, because the watcher only presses OK.
        QCOMPARE(associations.opened, listShown ? QStringList{} : QStringList{pages.first()});
        // No modal dialog may be left open once FinishRun has returned.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(RunEndTest)
#include "editors_run_end_test.moc"
