// The window's controls: every one present under its setting's name with its help topic, the
// tabs, the fixed size, the access keys, the commands handed to the shell, and the Japanese
// fonts.

#include "settings/settings_file.h"
#include "tests/ui/support/window_fixture.h"
#include "ui/help_context.h"
#include "ui/japanese_fonts.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QMultiMap>
#include <QTabWidget>
#include <QtTest>

using quorvane::testing::WindowFixture;

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every test, so each window built below, and the font check at the end, see
    // the installed fonts.
    void initTestCase() { quorvane::ui::InstallJapaneseFonts(); }

    // One row per control, named after its setting, with the help topic expected for it. Topics go
    // by tab in hundreds, 100 for the first tab up to 600 for the sixth, then 800 for About, 1000
    // for Command4 and 0 for four controls.
    void ControlsCarryTheirHelpTopics_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("topic");
        // Adds one data row per name; the row is named after the control, so a failure reports
        // which control it was.
        auto tab = [](int topic, std::initializer_list<const char*> names) {
            for (const char* name : names)
                QTest::newRow(name) << QString::fromLatin1(name) << topic;
        };
        tab(100, {"Label5", "FileName", "FileSelect", "TextEdit", "Line1", "Add", "FileList",
                  "ListEdit", "FileUp", "FileDown", "Delete", "FileAddCheck", "FileSepName",
                  "FileSepText", "Exec", "EndCommnad"});
        tab(200, {"Label1", "Title", "Text1", "Label6", "Text2", "Line4", "ListAdd", "List1",
                  "Label7", "List2", "ListDel", "Label4", "OutFile", "OutSelect", "HTMLEdit",
                  "HeadEdit", "FutEdit"});
        tab(300, {"Label8",   "FontText",   "FontSel",  "Label16",    "BaseSize", "Label9",
                  "PictName", "PictSel",    "Label10",  "BackLabel",  "BackCol",  "BackSel",
                  "Label11",  "TextLabel",  "TextCol",  "TextSel",    "Label12",  "LinkLabel",
                  "LinkCol",  "Command1",   "Label13",  "LinkLabel1", "LinkCol1", "Command2",
                  "Label14",  "LinkLabel2", "LinkCol2", "Command3",   "Label15",  "Label2",
                  "HedName",  "HedFile"});
        tab(400, {"FutText", "Line3", "FutAdd", "FutList", "FutUp", "FutDown", "FutDel", "Label3",
                  "FutName", "FutFile"});
        tab(500, {"Label17",       "SubjectTitle", "SubjectText",   "SubjectAdd", "SubRep",
                  "SubjectList",   "SubUp",        "SubDown",       "SubjectDel", "Label18",
                  "SendNameTitle", "SendNameText", "SendNameAdd",   "SendRep",    "SendNameList",
                  "SendUp",        "SendDown",     "SendNameDel",   "Label19",    "DateTitle",
                  "DateText",      "DateAdd",      "DateRep",       "DateList",   "DateUp",
                  "DateDown",      "DateDel",      "SkipCheck",     "SkipText",   "SkipAdd",
                  "SkipRep",       "SkipList",     "SkipDel",       "Label20",    "SepCheckText",
                  "SepLineDel",    "Label21",      "ChildFileName", "Command5",   "SepRead",
                  "SepSave"});
        tab(600, {"Label22", "InputCode", "Label23", "PageCode", "CharsetMeta", "MailMode",
                  "ThreadIndex", "NavLinks", "TextLinks", "Label24", "PageForm", "Label25",
                  "Label26", "MailHeaders", "Label27", "IndexOrder", "SaveAttachments",
                  "HideAddresses", "SearchIndex"});
        tab(800, {"About"});
        tab(1000, {"Command4"});
        tab(0, {"OnHelp", "AutoSepCheck", "ChgRep", "FutRep"});
    }
    void ControlsCarryTheirHelpTopics() {
        QFETCH(QString, name);
        QFETCH(int, topic);
        WindowFixture f;
        // Find stops the whole run with qFatal when no child has the name, so a renamed control
        // fails at once instead of comparing a topic.
        QCOMPARE(quorvane::ui::HelpContextOf(f.Find(name.toLatin1().constData())), topic);
    }

    void WindowIsFixedWithSixTabs() {
        WindowFixture f;
        QCOMPARE(f.window.objectName(), QStringLiteral("Quorvane"));
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorvane Version 1.21"));
        // The minimum and maximum sizes are both 497 by 376, which keeps the window from being
        // resized.
        QCOMPARE(f.window.minimumSize(), QSize(497, 376));
        QCOMPARE(f.window.maximumSize(), QSize(497, 376));
        auto* tabs = f.Find<QTabWidget>("SSTab1");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions.append(tabs->tabText(i));
        QCOMPARE(captions,
                 (QStringList{"ﾃｷｽﾄﾌｧｲﾙ", "HTMLﾌｧｲﾙ", "ﾍｯﾀﾞｰ", "ﾌｯﾀｰ", "特殊設定", "拡張"}));
        QCOMPARE(tabs->currentIndex(), 0);
        // isVisibleTo judges visibility relative to the window, so these stay hidden even though
        // the window is never shown here.
        for (const char* hidden : {"ProgressBar1", "ProgressBar2", "OutFileList"})
            QVERIFY2(!f.Find(hidden)->isVisibleTo(&f.window), hidden);
    }

    // The saved place is taken as it stands, also off the screen; a damaged value converts
    // without overflow.
    void SavedPositionsAreTakenAsTheyStand() {
        WindowFixture f;
        f.window.SetPosition({1500, 750}); // in twips, 15 to the pixel
        QCOMPARE(f.window.pos(), QPoint(100, 50));
        // Traced: -45000 / 15 = -3000 and 150000 / 15 = 10000. A place off the screen is kept as
        // it is.
        f.window.SetPosition({-45000, 150000});
        QCOMPARE(f.window.pos(), QPoint(-3000, 10000));
        // 1e30 / 15 does not fit in an int, yet each result must stay within 2^24 in magnitude and
        // keep the sign of the saved value.
        for (double far : {1e9, -1e9, 1e30}) {
            f.window.SetPosition({far, far});
            QVERIFY(std::abs(f.window.pos().x()) <= (1 << 24));
            QCOMPARE(f.window.pos().x() > 0, far > 0);
        }
    }

    void EveryPageRowStaysInView() {
        // The first controls of the pages sit 24 pixels below the tab control's top edge.
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto* tabs = f.Find<QTabWidget>("SSTab1");
        // Label5 opens tab 0 and SubjectTitle tab 4, chosen by the name's first letter. The row on
        // tab 4 is expected 16 pixels lower, at 40.
        for (const char* name : {"Label5", "SubjectTitle"}) {
            QWidget* control = f.Find(name);
            tabs->setCurrentWidget(tabs->widget(name[0] == 'L' ? 0 : 4));
            QWidget* page = tabs->currentWidget();
            // The control's rectangle in page coordinates must lie inside the page, so no part of
            // it is cut off by the page edge.
            QRect onPage(control->mapTo(page, QPoint(0, 0)), control->size());
            QVERIFY2(page->rect().contains(onPage), name);
            QCOMPARE(control->mapTo(tabs, QPoint(0, 0)).y(), name[0] == 'L' ? 24 : 24 + 16);
        }
    }

    void ExtensionTabHoldsItsControlsInView() {
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto* tabs = f.Find<QTabWidget>("SSTab1");
        // Index 5 is the sixth tab, 拡張.
        tabs->setCurrentIndex(5);
        QWidget* page = tabs->currentWidget();
        const char* controls[] = {"Label22",       "InputCode",   "Label23",     "PageCode",
                                  "CharsetMeta",   "MailMode",    "Label26",     "MailHeaders",
                                  "Label27",       "IndexOrder",  "ThreadIndex", "SaveAttachments",
                                  "HideAddresses", "NavLinks",    "TextLinks",   "Label24",
                                  "PageForm",      "SearchIndex", "Label25"};
        // Each rectangle is kept so that every later control is checked against all the earlier
        // ones; an overlap fails under the later control's name.
        QList<QRect> placed;
        for (const char* name : controls) {
            QWidget* control = f.Find(name);
            QVERIFY2(control->isVisible(), name);
            QRect onPage(control->mapTo(page, QPoint(0, 0)), control->size());
            QVERIFY2(page->rect().contains(onPage), name);
            for (const QRect& other : placed)
                QVERIFY2(!onPage.intersects(other), name);
            placed.append(onPage);
            // A caption that needs more room than its control has is cut off.
            QString caption;
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                caption = button->text();
            else if (auto* label = qobject_cast<QLabel*>(control))
                caption = label->text();
            // Only buttons and labels that have text are checked. Other controls and empty
            // captions skip the width check.
            if (!caption.isEmpty())
                QVERIFY2(control->sizeHint().width() <= control->width(), name);
        }
        // The whole order is compared, because choices are set and compared by index further down
        // this file; InputCode index 5 is UTF-16.
        QStringList inputCodes;
        for (int i = 0; i < f.Find<QComboBox>("InputCode")->count(); ++i)
            inputCodes.append(f.Find<QComboBox>("InputCode")->itemText(i));
        QCOMPARE(inputCodes, (QStringList{"自動判別", "Shift_JIS (CP932)", "EUC-JP", "ISO-2022-JP",
                                          "UTF-8", "UTF-16"}));
        // Only the second entries of PageCode and PageForm are pinned.
        QCOMPARE(f.Find<QComboBox>("PageCode")->itemText(1), QStringLiteral("UTF-8"));
        QCOMPARE(f.Find<QComboBox>("PageForm")->itemText(1), QStringLiteral("HTML5"));
    }

    // Each access key of the window names one control: a key given twice would reach only one
    // of its controls, and which one would depend on the tab shown. Every control of tab 拡張
    // that takes input can be reached by one.
    void AccessKeysNameOneControlEach() {
        WindowFixture f;
        QMultiMap<QString, QString> owners; // key -> object names
        // QKeySequence::mnemonic takes the letter after & in a caption, e.g. 目次の並び順(&O) gives
        // Alt+O. Captions without an & add nothing.
        auto note = [&owners](const QString& caption, QWidget* control) {
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (!key.isEmpty())
                owners.insert(key.toString(), control->objectName());
        };
        for (QAbstractButton* button : f.window.findChildren<QAbstractButton*>())
            note(button->text(), button);
        // A label's key is credited to its buddy, the control that key is expected to reach.
        // Labels without a buddy are not counted.
        for (QLabel* label : f.window.findChildren<QLabel*>())
            if (label->buddy() != nullptr)
                note(label->text(), label->buddy());
        for (QGroupBox* frame : f.window.findChildren<QGroupBox*>())
            note(frame->title(), frame);
        auto* tabs = f.Find<QTabWidget>("SSTab1");
        // Each tab caption is credited to the tab widget itself, so two tabs with one key show as
        // SSTab1 twice and fail below.
        for (int i = 0; i < tabs->count(); ++i)
            note(tabs->tabText(i), tabs);
        // A failure message gives the key and every control holding it.
        for (const QString& key : owners.uniqueKeys())
            QVERIFY2(owners.count(key) == 1,
                     qPrintable(key + QStringLiteral(": ") + owners.values(key).join(", ")));

        // values() lists every owner, so below each input control of tab 拡張, and Exec, only needs
        // to hold some key.
        const QStringList reached = owners.values();
        for (const char* name : {"InputCode", "PageCode", "CharsetMeta", "MailMode", "MailHeaders",
                                 "IndexOrder", "ThreadIndex", "SaveAttachments", "HideAddresses",
                                 "NavLinks", "TextLinks", "PageForm", "SearchIndex"})
            QVERIFY2(reached.contains(QString::fromLatin1(name)), name);
        QVERIFY(reached.contains(QStringLiteral("Exec")));
    }

    // Alt with a label's key moves the focus to its control on tab 拡張.
    void AnExtensionAccessKeyFocusesItsControl() {
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.Find<QTabWidget>("SSTab1")->setCurrentIndex(5);
        // MailMode is checked, as in the disabled-key test below; in this state Alt+D is expected
        // to reach MailHeaders.
        f.Find<QCheckBox>("MailMode")->setChecked(true);
        f.Find("InputCode")->setFocus();
        // The key goes to the focused widget, InputCode here, as a user's key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        // QTRY_COMPARE polls, since the focus may move only after further events are handled.
        QTRY_COMPARE(QApplication::focusWidget(), f.Find("MailHeaders"));
    }

    void AltEPressesExec() {
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // Paths that do not exist make the run refuse with one error, so the error count shows
        // Exec was pressed without any conversion taking place.
        f.Type("FileName", QStringLiteral("/nonexistent/a.txt"));
        f.Type("OutFile", QStringLiteral("/nonexistent/a.htm"));
        f.Entry("FileName")->setFocus();
        QTest::keyClick(f.Entry("FileName"), Qt::Key_E, Qt::AltModifier);
        // The run was refused: its error shows that 実行 was pressed (a shortcut presses its
        // button after a short animation).
        QTRY_COMPARE(f.dialogs.errors.size(), 1);
    }

    // Alt with the access key of a disabled control presses nothing, and types nothing: the
    // letter would go into the focused box and be saved with it ("…Subjecto").
    void AltWithTheKeyOfADisabledControlDoesNothing() {
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.Find<QTabWidget>("SSTab1")->setCurrentIndex(5);
        f.Find<QCheckBox>("MailMode")->setChecked(true);
        // Mail without splitting has no index order to choose: 目次の並び順(&O) is disabled.
        QVERIFY(!f.Enabled("IndexOrder"));
        QLineEdit* headers = f.Entry("MailHeaders");
        const QString before = headers->text();
        headers->setFocus();
        // Alt+O names IndexOrder, which is disabled, so the text and the focus of MailHeaders must
        // stay as they were.
        QTest::keyClick(headers, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(headers->text(), before);
        QCOMPARE(QApplication::focusWidget(), headers);

        f.Find<QTabWidget>("SSTab1")->setCurrentIndex(0);
        QLineEdit* fileName = f.Entry("FileName");
        fileName->setFocus();
        // Exec is disabled in a window loaded from an empty document, so Alt+E must neither press
        // it nor type an e.
        QVERIFY(!f.Enabled("Exec"));
        QTest::keyClick(fileName, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(fileName->text(), QString());
        // Without Alt the letter is typed.
        QTest::keyClick(fileName, Qt::Key_E);
        QCOMPARE(fileName->text(), QStringLiteral("e"));
    }

    void EverySettingTravelsThroughTheStore() {
        // Each field reaches its control by name: a setting saved from one window comes back
        // whole in another.
        WindowFixture first;
        const char* texts[] = {
            "FileSepText",  "FontText",  "BaseSize",      "PictName",     "BackCol",      "TextCol",
            "LinkCol",      "LinkCol1",  "LinkCol2",      "HedName",      "FutText",      "FutName",
            "SubjectTitle", "DateTitle", "SendNameTitle", "SepCheckText", "ChildFileName"};
        // Each text field gets a value carrying its own name, so a value read back into the wrong
        // control fails the comparison.
        for (const char* name : texts)
            first.Type(name, QStringLiteral("値 ") + QString::fromLatin1(name));
        for (const char* name : {"FileAddCheck", "SkipCheck", "SepLineDel"})
            first.Find<QCheckBox>(name)->setChecked(false);
        const char* lists[] = {"List1",    "List2",        "FutList", "SubjectList",
                               "DateList", "SendNameList", "SkipList"};
        // Each list holds its own name, an empty entry and 項目, so empty entries and the order must
        // both survive the store.
        for (const char* name : lists)
            first.Fill(name, {QString::fromLatin1(name), QString(), QStringLiteral("項目")});
        const char* extensionChecks[] = {"CharsetMeta", "MailMode",      "NavLinks",   "TextLinks",
                                         "ThreadIndex", "HideAddresses", "SearchIndex"};
        for (const char* name : extensionChecks)
            first.Find<QCheckBox>(name)->setChecked(true);
        first.Find<QCheckBox>("SaveAttachments")->setChecked(false);
        first.Type("MailHeaders", QStringLiteral("Subject, 差出人"));
        // Each combo gets a nonzero index, so a choice that fell back to the first entry would
        // show.
        const std::pair<const char*, int> choices[] = {
            {"InputCode", 5}, {"PageCode", 1}, {"PageForm", 1}, {"IndexOrder", 2}};
        for (auto [name, index] : choices)
            first.Find<QComboBox>(name)->setCurrentIndex(index);

        // The settings are saved into an in-memory document, and a second fixture loads that
        // document instead of an empty one.
        quorvane::settings::ProfileDocument document;
        quorvane::settings::SaveSettings(first.window, document);
        // Seting is set to 1 in sections Head and Fut before the second window loads the document.
        document.Set("Head", "Seting", "1");
        document.Set("Fut", "Seting", "1");
        WindowFixture second(document);
        for (const char* name : texts)
            QCOMPARE(second.Entry(name)->text(), first.Entry(name)->text());
        for (const char* name : {"FileAddCheck", "SkipCheck", "SepLineDel"})
            QVERIFY2(!second.Find<QCheckBox>(name)->isChecked(), name);
        for (const char* name : lists)
            QCOMPARE(second.Entries(name), first.Entries(name));
        for (const char* name : extensionChecks)
            QVERIFY2(second.Find<QCheckBox>(name)->isChecked(), name);
        QVERIFY(!second.Find<QCheckBox>("SaveAttachments")->isChecked());
        QCOMPARE(second.Entry("MailHeaders")->text(), QStringLiteral("Subject, 差出人"));
        for (auto [name, index] : choices)
            QCOMPARE(second.Find<QComboBox>(name)->currentIndex(), index);
    }

    // RecordingShell adds one line per call, so the expected list fixes both the call each command
    // makes and their order. HTMLEdit passes the OutFile text and FutEdit passes the FutName text.
    void CommandsGoToTheShell() {
        WindowFixture f;
        f.Type("OutFile", QStringLiteral("out.htm"));
        f.Type("FutName", QStringLiteral("foot.htm"));
        for (const char* name :
             {"OnHelp", "About", "Command4", "EndCommnad", "HTMLEdit", "FutEdit"})
            f.Click(name);
        // Closing a shown window reaches the shell as WindowClosing, the last recorded call, and
        // the window ends up hidden.
        f.window.show();
        f.window.close();
        QCOMPARE(
            f.shell.calls,
            (QStringList{"ShowHelpContents", "ShowAbout", "ShowEnvironmentSettings", "ExitCommand",
                         "StartHTMLEditor out.htm", "StartHTMLEditor foot.htm", "WindowClosing"}));
        QVERIFY(!f.window.isVisible());
    }

    void MsGothicsAreTheInstalledGothics() {
        // Both families are asked for by name; QFontInfo reports the family actually matched,
        // which must be a Gothic or CJK family among those installed.
        QFont fixed(QString::fromUtf8(quorvane::ui::kFixedGothic));
        QFont proportional(QString::fromUtf8(quorvane::ui::kProportionalGothic));
        QVERIFY2(
            QFontInfo(fixed).family().contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
                QFontInfo(fixed).family().contains(QStringLiteral("CJK")),
            qPrintable(QFontInfo(fixed).family()));
        QVERIFY2(QFontInfo(proportional)
                         .family()
                         .contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
                     QFontInfo(proportional).family().contains(QStringLiteral("CJK")),
                 qPrintable(QFontInfo(proportional).family()));
        // The application font is 9 points and resolves to the same family as the proportional
        // gothic.
        QCOMPARE(QApplication::font().pointSizeF(), 9.0);
        QCOMPARE(QFontInfo(QApplication::font()).family(), QFontInfo(proportional).family());
    }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
