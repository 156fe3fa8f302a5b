// The common dialogs as Qt shows them: message boxes, and how the file dialogs take the
// callers' options.

#include "tests/support/temp_folder.h"
#include "ui/qt_dialog_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace quorvane::ui;
namespace option = quorvane::ui::file_dialog_option;

namespace {

// Runs `look` on the next modal dialog to open, once it is shown.
void WhenModal(std::function<void(QWidget*)> look) {
    // A zero-delay timer runs once the dialog's exec loop is spinning. If no modal widget is up
    // yet, it queues itself again until one is.
    QTimer::singleShot(0, [look = std::move(look)]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget())
            look(modal);
        else
            WhenModal(std::move(look));
    });
}

} // namespace

class QtDialogServiceTest : public QObject {
    Q_OBJECT

private slots:
    // The question box uses the critical icon, is titled with the program name and makes No its
    // default button.
    void QuestionsDefaultToNo() {
        QtDialogService dialogs;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            defaultButton = box->standardButton(box->defaultButton());
            // Yes is clicked so that AskYesNo returns true.
            box->button(QMessageBox::Yes)->click();
        });
        // The prompt mixes a lone CR and a CRLF, and both must show as plain LF.
        QVERIFY(dialogs.AskYesNo(nullptr, QStringLiteral("one\rtwo\r\nthree"), Sound::None));
        QCOMPARE(title, QStringLiteral("Quorvane"));
        QCOMPARE(text, QStringLiteral("one\ntwo\nthree"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(defaultButton, QMessageBox::No);

        // Escape gives the No answer, so the call returns false.
        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QVERIFY(!dialogs.AskYesNo(nullptr, QStringLiteral("sure?"), Sound::None));
    }

    // Paths may hold "<" and ">"; a message shows them as they are, never as markup.
    void MessagesArePlainText() {
        QtDialogService dialogs;
        // Taken as rich text, this path would lose its tags and show bold.
        const QString path = QStringLiteral("/mail/<b>old</b>.txt");
        QList<Qt::TextFormat> formats;
        auto look = [&](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            // A missing label is recorded as RichText, so the comparison fails instead of passing.
            formats.append(label != nullptr ? label->textFormat() : Qt::RichText);
            // The error box has only OK. The question has Yes and No, and No is clicked so the
            // call returns.
            box->button(box->buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
        };
        WhenModal(look);
        dialogs.ShowError(nullptr, path);
        WhenModal(look);
        QVERIFY(!dialogs.AskYesNo(nullptr, path, Sound::None));
        QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
    }

    // Errors and warnings are told in a box of one OK button, the one with the stop icon, the
    // other with the warning icon.
    void ErrorsAndWarningsHaveOneOkButton() {
        QtDialogService dialogs;
        QList<QMessageBox::Icon> icons;
        auto look = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->windowTitle(), QStringLiteral("Quorvane"));
            QCOMPARE(box->text(), QStringLiteral("one\ntwo"));
            icons.append(box->icon());
            box->button(QMessageBox::Ok)->click();
        };
        WhenModal(look);
        // ShowError gets a lone CR and ShowWarning an LF, and both must show as LF.
        dialogs.ShowError(nullptr, QStringLiteral("one\rtwo"));
        WhenModal(look);
        dialogs.ShowWarning(nullptr, QStringLiteral("one\ntwo"));
        QCOMPARE(icons, (QList<QMessageBox::Icon>{QMessageBox::Critical, QMessageBox::Warning}));
    }

    // The rows map the service's option value to a QFileDialog file mode and, for save dialogs, to
    // whether replacing a file is confirmed.
    void FileDialogsTakeTheOptions_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<uint>("options");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("confirmOverwrite");
        QTest::newRow("several files")
            << false << 2628116u << int(QFileDialog::ExistingFiles) << false;
        QTest::newRow("an existing file")
            << false << 2627604u << int(QFileDialog::ExistingFile) << false;
        QTest::newRow("save, asking before replacing")
            << true << 2627606u << int(QFileDialog::AnyFile) << true;
        // kFolderMustExist on its own gives a save dialog that does not ask before replacing a
        // file.
        QTest::newRow("save without asking")
            << true << unsigned(option::kFolderMustExist) << int(QFileDialog::AnyFile) << false;
    }
    void FileDialogsTakeTheOptions() {
        QFETCH(bool, save);
        QFETCH(uint, options);
        QFETCH(int, fileMode);
        QFETCH(bool, confirmOverwrite);
        QtDialogService dialogs;
        FileDialogRequest request{
            QStringLiteral("ファイルを開く"),
            QStringLiteral("AL-Mailﾌｧｲﾙ (*.WML)|*.wml|すべてのﾌｧｲﾙ (*.*)|*.*"), options, 100};
        int seenMode = -1;
        bool seenConfirm = false;
        QStringList filters;
        QString title;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            seenMode = dialog->fileMode();
            // DontConfirmOverwrite is read inverted, so true means the dialog would ask.
            seenConfirm = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            // Rejecting the dialog makes both calls return an empty string.
            dialog->reject();
        });
        if (save)
            QVERIFY(dialogs.SaveFileDialog(nullptr, request).isEmpty());
        else
            QVERIFY(dialogs.OpenFileDialog(nullptr, request).isEmpty());
        QCOMPARE(seenMode, fileMode);
        if (save)
            QCOMPARE(seenConfirm, confirmOverwrite);
        QCOMPARE(title, request.title);
        // Each pattern is made case-insensitive by bracketing every letter, and *.* becomes *. The
        // description is kept and the pattern is added after it in parentheses.
        QCOMPARE(filters,
                 (QStringList{"AL-Mailﾌｧｲﾙ (*.WML) (*.[wW][mM][lL])", "すべてのﾌｧｲﾙ (*.*) (*)"}));
    }

    // Accepting a path in a folder that does not exist warns about that folder and keeps the
    // dialog open. The later accept of a path in the existing folder gives the result.
    void AMissingFolderKeepsTheDialogOpen() {
        quorvane::testing::TempFolder folder;
        QString missing = QString::fromStdString(folder / "missing/page.htm");
        QString written = QString::fromStdString(folder / "page.htm");
        QtDialogService dialogs;
        FileDialogRequest request{QStringLiteral("出力ファイル"), QStringLiteral("すべて|*.*"),
                                  2627606u, 100};
        QString warning;
        bool stayedOpen = false;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            dialog->selectFile(missing);
            // This is queued before accept, so it catches the warning box that accept opens and
            // closes it to return to the file dialog.
            WhenModal([&](QWidget* box) {
                warning = qobject_cast<QMessageBox*>(box) ? static_cast<QMessageBox*>(box)->text()
                                                          : QString();
                static_cast<QDialog*>(box)->accept();
            });
            static_cast<QDialog*>(dialog)->accept();
            // The dialog's visibility is read once the warning box has closed.
            stayedOpen = dialog->isVisible();
            dialog->selectFile(written);
            static_cast<QDialog*>(dialog)->accept();
        });
        QCOMPARE(dialogs.SaveFileDialog(nullptr, request), written);
        QVERIFY(stayedOpen);
        // The warning must name the missing folder itself.
        QVERIFY2(warning.contains(QString::fromStdString(folder / "missing")), qPrintable(warning));
    }
};

QTEST_MAIN(QtDialogServiceTest)
#include "qt_dialog_service_test.moc"
