// The "…" pickers and the colour swatches through scripted dialogs, and files dropped onto
// the first tab.

#include "tests/ui/support/window_fixture.h"
#include "ui/dialog_service.h"
#include "ui/file_filter.h"
#include "ui/text_file_page.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

using quorvane::testing::WindowFixture;
using quorvane::ui::ParseFileFilter;
namespace option = quorvane::ui::file_dialog_option;

namespace {

// Drops `urls` onto the first tab as a file manager does.
bool Drop(const WindowFixture& f, const QList<QUrl>& urls) {
    // The window must hold a TextFilePage; findChild takes the first one, and both events are
    // aimed at its centre.
    auto* page = f.window.findChild<quorvane::ui::TextFilePage*>();
    QMimeData data;
    data.setUrls(urls);
    QPoint where(page->width() / 2, page->height() / 2);
    QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    // A real drag sends the drop only after the enter is accepted, so a refused enter returns
    // false without ever sending a drop.
    if (!enter.isAccepted())
        return false;
    // QDropEvent takes a QPointF, so the same centre point is converted.
    QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    // The result reports whether the page accepted the drop, not whether any field changed.
    return drop.isAccepted();
}

} // namespace

class PickersTest : public QObject {
    Q_OBJECT

private slots:
    // A single answer from the open dialog fills FileName, not the list, and leaves the window
    // with an input pending and Add enabled.
    void OneInputFileGoesIntoFileName() {
        WindowFixture f;
        // The scripted answer is queued before the click that opens the picker.
        f.dialogs.openAnswers.push_back({"/mail/A.TXT"});
        f.Click("FileSelect");
        QCOMPARE(f.Entry("FileName")->text(), QStringLiteral("/mail/A.TXT"));
        QCOMPARE(f.List("FileList")->count(), 0);
        QVERIFY(f.Enabled("Add"));
        QVERIFY(f.window.InputPending());

        // fileRequests records each file dialog the window asked for. Entry 0 is the one this
        // click opened, and save false means it was an open dialog.
        const auto& asked = f.dialogs.fileRequests.at(0);
        QVERIFY(!asked.save);
        QCOMPARE(asked.request.title, QStringLiteral("ファイルを開く"));
        // Only the start of the filter is checked, so the choices after the first may change
        // without breaking this test.
        QVERIFY(asked.request.filter.startsWith(QStringLiteral("ﾃｷｽﾄ ﾌｧｲﾙ(*.TXT)|*.txt|")));
        // The picker allows several files even though only one is answered here. How many paths
        // come back decides between the field and the list.
        QVERIFY(asked.request.options & option::kSeveralFiles);
        QVERIFY(asked.request.options & option::kFileMustExist);
    }

    // The input picker's types follow the mode: mail first with mail on, text otherwise, and
    // every file always.
    void InputFileTypesFollowTheMode() {
        WindowFixture f;
        // Each call clicks the picker again and parses the newest request's filter, so it shows
        // the choices for the checkbox state at that moment.
        auto choicesOffered = [&f] {
            f.Click("FileSelect");
            QStringList patterns;
            for (const auto& choice : ParseFileFilter(f.dialogs.fileRequests.back().request.filter))
                patterns.append(choice.pattern);
            return patterns;
        };
        QCOMPARE(choicesOffered(), (QStringList{"*.txt", "*.wml", "*.*"}));
        f.Find<QCheckBox>("MailMode")->setChecked(true);
        // With mail mode on, all the mail patterns form a single first choice, and the text choice
        // moves to second place.
        QCOMPARE(choicesOffered(), (QStringList{"*.mbox;*.mbx;*.eml;*.msg;*.", "*.txt", "*.*"}));
        f.Find<QCheckBox>("MailMode")->setChecked(false);
        // Turning mail mode off brings the text choice back to the front.
        QCOMPARE(choicesOffered().constFirst(), QStringLiteral("*.txt"));
    }

    // Several answers go to FileList in the dialog's order, while the typed FileName stays as it
    // was.
    void SeveralInputFilesAreAppendedToTheList() {
        WindowFixture f;
        // FileName and OutFile are typed first, so the test can show that the list leaves FileName
        // alone and that Exec is enabled afterwards.
        f.Type("FileName", QStringLiteral("typed.txt"));
        f.Type("OutFile", QStringLiteral("out.htm"));
        f.dialogs.openAnswers.push_back({"/mail/B.WML", "/mail/A.TXT", "/mail/C.txt"});
        f.Click("FileSelect");
        // The list keeps the dialog's order and case, with no sorting.
        QCOMPARE(f.Entries("FileList"), (QStringList{"/mail/B.WML", "/mail/A.TXT", "/mail/C.txt"}));
        QCOMPARE(f.Entry("FileName")->text(), QStringLiteral("typed.txt"));
        QVERIFY(f.Enabled("Exec"));
        QVERIFY(f.Enabled("FileAddCheck"));
    }

    // Each row pairs a picker button with the field it writes. No answer is queued for any row, so
    // every picker meets a cancelled dialog.
    void CancelledPickersLeaveTheirFields_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::newRow("input file") << "FileSelect"
                                    << "FileName";
        QTest::newRow("output file") << "OutSelect"
                                     << "OutFile";
        QTest::newRow("picture") << "PictSel"
                                 << "PictName";
        QTest::newRow("header") << "HedFile"
                                << "HedName";
        QTest::newRow("footer") << "FutFile"
                                << "FutName";
        // The font and colour pickers share this table even though they use their own dialogs
        // rather than file dialogs.
        QTest::newRow("font") << "FontSel"
                              << "FontText";
        QTest::newRow("colour") << "BackSel"
                                << "BackCol";
    }
    void CancelledPickersLeaveTheirFields() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        WindowFixture f;
        // Object names arrive as QString columns and are turned into Latin-1 bytes for the
        // fixture's helpers.
        f.Type(field.toLatin1().constData(), QStringLiteral("kept"));
        f.Click(button.toLatin1().constData());
        QCOMPARE(f.Entry(field.toLatin1().constData())->text(), QStringLiteral("kept"));
        // A cancelled picker must not add anything to FileList either.
        QCOMPARE(f.List("FileList")->count(), 0);
    }

    // For each file picker other than the input one, the rows give the dialog title, whether it
    // saves, and the exact option value passed.
    void FilePickersFillTheirFields_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("save");
        QTest::addColumn<uint>("options");
        // The output picker is the only one that uses a save dialog.
        QTest::newRow("output") << "OutSelect"
                                << "OutFile"
                                << "出力ファイル" << true << 2627606u;
        QTest::newRow("picture") << "PictSel"
                                 << "PictName"
                                 << "背景画像ファイルを開く" << false << 6164u;
        QTest::newRow("header") << "HedFile"
                                << "HedName"
                                << "ヘッダーファイル" << false << 2627604u;
        QTest::newRow("footer") << "FutFile"
                                << "FutName"
                                << "フッターファイル" << false << 2627604u;
    }
    void FilePickersFillTheirFields() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(bool, save);
        QFETCH(uint, options);
        WindowFixture f;
        // The answer goes to the queue for that dialog kind: a save answer is one path, an open
        // answer is a list.
        if (save)
            f.dialogs.saveAnswers.push_back(QStringLiteral("/web/chosen"));
        else
            f.dialogs.openAnswers.push_back({QStringLiteral("/web/chosen")});
        f.Click(button.toLatin1().constData());
        QCOMPARE(f.Entry(field.toLatin1().constData())->text(), QStringLiteral("/web/chosen"));
        const auto& asked = f.dialogs.fileRequests.at(0);
        QCOMPARE(asked.save, save);
        QCOMPARE(asked.request.title, title);
        // The options are compared whole, so any extra or missing flag fails the row.
        QCOMPARE(asked.request.options, options);
        // Every file picker in these rows passes help context 100.
        QCOMPARE(asked.request.helpContext, 100);
    }

    // The colour dialog answers with red in the low byte and blue in the high byte, and the field
    // shows the colour as RRGGBB. For example, 0x0080FF has red FF, green 80 and blue 00, so it
    // shows FF8000.
    void ColoursAreWrittenRedGreenBlue_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("title");
        QTest::addColumn<uint>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("background, red") << "BackSel"
                                         << "BackCol"
                                         << "背景色を設定" << 0xFFu << "FF0000";
        // Swatch labels open the same dialog as the buttons, so these rows check that a label
        // takes a mouse click.
        QTest::newRow("text swatch, blue") << "TextLabel"
                                           << "TextCol"
                                           << "文字色を設定" << 0xFF0000u << "0000FF";
        QTest::newRow("link, green") << "Command1"
                                     << "LinkCol"
                                     << "文字色を設定" << 0x8000u << "008000";
        QTest::newRow("visited-link swatch") << "LinkLabel1"
                                             << "LinkCol1"
                                             << "文字色を設定" << 0x0080FFu << "FF8000";
        QTest::newRow("active link, black") << "Command3"
                                            << "LinkCol2"
                                            << "文字色を設定" << 0u << "000000";
    }
    void ColoursAreWrittenRedGreenBlue() {
        QFETCH(QString, clicked);
        QFETCH(QString, field);
        QFETCH(QString, title);
        QFETCH(uint, answer);
        QFETCH(QString, text);
        WindowFixture f;
        // A real mouse click is sent, so the window is shown and exposed first. QPoint(5, 5) falls
        // inside each target.
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.dialogs.colourAnswers.push_back(answer);
        QWidget* target = f.Find(clicked.toLatin1().constData());
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // colourTitles gains one title per dialog opened, so this also proves the click opened
        // exactly one dialog.
        QCOMPARE(f.dialogs.colourTitles, QStringList{title});
        QCOMPARE(f.Entry(field.toLatin1().constData())->text(), text);
    }

    // The dialog opens on the font the field names, and its answer replaces the field.
    void FontPickerWritesTheFaceName() {
        WindowFixture f;
        f.Type("FontText", QStringLiteral("IPAGothic"));
        f.dialogs.fontAnswers.push_back(QStringLiteral("IPAPGothic"));
        f.Click("FontSel");
        QCOMPARE(f.dialogs.fontTitles, QStringList{QStringLiteral("フォント名を設定")});
        // fontFaces records the face the dialog opened on, which is the field's text before the
        // answer replaced it.
        QCOMPARE(f.dialogs.fontFaces, QStringList{QStringLiteral("IPAGothic")});
        QCOMPARE(f.Entry("FontText")->text(), QStringLiteral("IPAPGothic"));
    }

    // One local file goes to FileName, the same as a single picker answer; several files go to
    // FileList.
    void DroppedFilesActAsTheInputPicker() {
        WindowFixture f;
        QVERIFY(Drop(f, {QUrl::fromLocalFile("/mail/one.txt")}));
        QCOMPARE(f.Entry("FileName")->text(), QStringLiteral("/mail/one.txt"));
        QCOMPARE(f.List("FileList")->count(), 0);

        // The non-local URL is skipped while the local ones are kept. This drop of three therefore
        // gives two list entries and leaves FileName as the first drop set it.
        QVERIFY(Drop(f, {QUrl::fromLocalFile("/mail/a.txt"), QUrl("https://example.org/x"),
                         QUrl::fromLocalFile("/mail/b.WML")}));
        QCOMPARE(f.Entries("FileList"), (QStringList{"/mail/a.txt", "/mail/b.WML"}));
        QCOMPARE(f.Entry("FileName")->text(), QStringLiteral("/mail/one.txt"));
        QVERIFY(f.Enabled("FileAddCheck"));
    }

    void DropsWithoutLocalFilesAreRefused() {
        WindowFixture f;
        // A drop with no local file is refused at drag-enter, so nothing is filled.
        QVERIFY(!Drop(f, {QUrl("https://example.org/a.txt")}));
        QVERIFY(f.Entry("FileName")->text().isEmpty());
    }
};

QTEST_MAIN(PickersTest)
#include "pickers_test.moc"
