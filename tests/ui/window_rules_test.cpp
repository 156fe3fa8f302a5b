// The enable rules as the window applies them, whichever way a change comes.

#include "settings/profile_document.h"
#include "tests/ui/support/window_fixture.h"

#include <QComboBox>
#include <QPalette>
#include <QtTest>

#include <memory>
#include <optional>

using quorvane::settings::CheckField;
using quorvane::settings::ChoiceField;
using quorvane::testing::WindowFixture;

namespace {

// The grey the window gives the base of an entry it has switched off; tests compare backgrounds
// with it to tell a greyed entry from a live one.
const QColor kGrey(0xC0, 0xC0, 0xC0);

// Reads the Active colour group from the control's own palette, so it sees what the window set on
// that control rather than the application default.
QColor Background(const QWidget* control, QPalette::ColorRole role) {
    return control->palette().color(QPalette::Active, role);
}

} // namespace

// Each slot builds its own WindowFixture, so no test depends on state another left behind; the
// test runner calls the private slots in turn and feeds each _data slot's rows to its namesake.
class WindowRulesTest : public QObject {
    Q_OBJECT

private slots:
    // With no input file, output page, rule text or list selection, every command named here must
    // start disabled; QVERIFY2 reports the name of any that is not.
    void FirstStartDisablesEveryCommandThatLacksInput() {
        WindowFixture f;
        for (const char* name :
             {"Exec",     "Add",          "Delete",       "ListEdit",    "FileUp",
              "FileDown", "FileAddCheck", "AutoSepCheck", "FileSepName", "FileSepText",
              "ListAdd",  "ListDel",      "ChgRep",       "FutAdd",      "FutDel",
              "FutUp",    "FutDown",      "FutRep",       "SubjectAdd",  "SubjectDel",
              "SubUp",    "SubDown",      "SubRep",       "SendNameAdd", "SendNameDel",
              "SendUp",   "SendDown",     "SendRep",      "DateAdd",     "DateDel",
              "DateUp",   "DateDown",     "DateRep",      "SkipAdd",     "SkipDel",
              "SkipRep"})
            QVERIFY2(!f.Enabled(name), name);
        // Each colour swatch starts with the same placeholder caption that clearing its field
        // restores later in SwatchesShowTheirFields.
        for (const char* swatch :
             {"BackLabel", "TextLabel", "LinkLabel", "LinkLabel1", "LinkLabel2"})
            QCOMPARE(f.Find<QLabel>(swatch)->text(), QStringLiteral("無指定"));
        // The separator entry starts greyed as well as disabled, since fewer than two files are
        // listed.
        QCOMPARE(Background(f.Entry("FileSepText"), QPalette::Base), kGrey);
        // Building the window and loading its defaults must not count as user input.
        QVERIFY(!f.window.InputPending());
    }

    // Exec needs both an input and an output page: a.txt alone enables Add and AutoSepCheck but
    // not Exec, and clearing FileName disables Exec again while OutFile still holds out.htm.
    void InputFileAndOutputPageEnableExec() {
        WindowFixture f;
        f.Type("FileName", QStringLiteral("a.txt"));
        QVERIFY(f.Enabled("Add"));
        QVERIFY(f.Enabled("AutoSepCheck"));
        QVERIFY(!f.Enabled("Exec"));
        f.Type("OutFile", QStringLiteral("out.htm"));
        QVERIFY(f.Enabled("Exec"));
        f.Type("FileName", QString());
        QVERIFY(!f.Enabled("Exec"));
        QVERIFY(!f.Enabled("AutoSepCheck"));
        // A listed file is input enough.
        f.Type("FileName", QStringLiteral("a.txt"));
        // Add moves the text into the file list and empties the entry; Exec stays on because the
        // listed file now counts as the input.
        f.Click("Add");
        QVERIFY(f.Entry("FileName")->text().isEmpty());
        QVERIFY(f.Enabled("Exec"));
    }

    // The join box starts ticked yet disabled with one listed file; it and the separator controls
    // enable only at the second Add, and unticking the join disables and greys the separator again
    // with two files still listed.
    void SeparatorAppliesOnlyToTwoJoinedFiles() {
        WindowFixture f;
        auto* join = f.Find<QCheckBox>("FileAddCheck");
        QVERIFY(join->isChecked());
        f.Type("FileName", QStringLiteral("a.txt"));
        f.Click("Add");
        QVERIFY(!join->isEnabled());
        QVERIFY(!f.Enabled("FileSepText"));
        QCOMPARE(Background(f.Entry("FileSepText"), QPalette::Base), kGrey);

        f.Type("FileName", QStringLiteral("b.txt"));
        f.Click("Add");
        QVERIFY(join->isEnabled());
        QVERIFY(f.Enabled("FileSepText"));
        QVERIFY(f.Enabled("FileSepName"));
        QVERIFY(Background(f.Entry("FileSepText"), QPalette::Base) != kGrey);

        join->setChecked(false);
        QVERIFY(!f.Enabled("FileSepText"));
        QCOMPARE(Background(f.Entry("FileSepText"), QPalette::Base), kGrey);
        QVERIFY(!f.Enabled("FileSepName"));
    }

    // Selected returns -1 here, so no list row is chosen: ChgRep stays off even while Text1 holds
    // text, and only ListAdd follows Text1.
    void RuleEntryAloneEnablesOnlyAdd() {
        WindowFixture f;
        QCOMPARE(f.Selected("List1"), -1);
        f.Type("Text1", QStringLiteral("#"));
        QVERIFY(f.Enabled("ListAdd"));
        QVERIFY(!f.Enabled("ChgRep"));
        f.Type("Text1", QString());
        QVERIFY(!f.Enabled("ListAdd"));
        // Text2 plays no part.
        f.Type("Text2", QStringLiteral("<HR>"));
        QVERIFY(!f.Enabled("ListAdd"));
    }

    // With row 2 selected and text typed, SkipRep enables; unticking SkipCheck disables and greys
    // the whole group but keeps the nine entries and the selection, which are all usable again
    // once it is ticked.
    void SkipGroupFollowsSkipCheck() {
        WindowFixture f; // the special defaults: skipping on, nine entries
        f.Select("SkipList", 2);
        f.Type("SkipText", QStringLiteral("X-"));
        QVERIFY(f.Enabled("SkipRep"));
        auto* skip = f.Find<QCheckBox>("SkipCheck");
        skip->setChecked(false);
        for (const char* name : {"SkipText", "SkipList", "SkipAdd", "SkipDel", "SkipRep"})
            QVERIFY2(!f.Enabled(name), name);
        QCOMPARE(Background(f.Entry("SkipText"), QPalette::Base), kGrey);
        QCOMPARE(f.List("SkipList")->count(), 9);
        QCOMPARE(f.Selected("SkipList"), 2);
        skip->setChecked(true);
        for (const char* name : {"SkipText", "SkipList", "SkipAdd", "SkipDel", "SkipRep"})
            QVERIFY2(f.Enabled(name), name);
        QVERIFY(Background(f.Entry("SkipText"), QPalette::Base) != kGrey);
    }

    // Each row names an entry, the swatch label it drives, the text typed, the caption expected
    // while that text is present, and the background expected.
    void SwatchesShowTheirFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        // Six hex digits read as red, green, blue: FF0000 gives Qt::red and, in the next row,
        // 0000FF gives Qt::blue; the caption empties so only the colour shows.
        QTest::newRow("red") << "BackCol"
                             << "BackLabel"
                             << "FF0000"
                             << "" << QColor(Qt::red);
        QTest::newRow("blue") << "LinkCol2"
                              << "LinkLabel2"
                              << "0000FF"
                              << "" << QColor(Qt::blue);
        // Text that is not hexadecimal still clears the caption but paints the swatch black.
        QTest::newRow("not hexadecimal") << "TextCol"
                                         << "TextLabel"
                                         << "zz"
                                         << "" << QColor(Qt::black);
    }
    // The fixture takes char pointers, so each QString column goes back through toLatin1; clearing
    // the field afterwards must restore the placeholder caption and the application palette's
    // Button colour for that label.
    void SwatchesShowTheirFields() {
        QFETCH(QString, field);
        QFETCH(QString, swatch);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        WindowFixture f;
        auto* label = f.Find<QLabel>(swatch.toLatin1().constData());
        f.Type(field.toLatin1().constData(), text);
        QCOMPARE(label->text(), caption);
        QCOMPARE(Background(label, QPalette::Window), colour);
        f.Type(field.toLatin1().constData(), QString());
        QCOMPARE(label->text(), QStringLiteral("無指定"));
        QCOMPARE(Background(label, QPalette::Window),
                 QApplication::palette(label).color(QPalette::Button));
    }

    // Only the three rows marked true may set the pending flag; the others check that separator,
    // colour and rule entries leave it alone.
    void OnlyTitleInputAndOutputMarkInputPending_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("pending");
        QTest::newRow("Title") << "Title" << true;
        QTest::newRow("FileName") << "FileName" << true;
        QTest::newRow("OutFile") << "OutFile" << true;
        QTest::newRow("FileSepText") << "FileSepText" << false;
        QTest::newRow("BackCol") << "BackCol" << false;
        QTest::newRow("Text1") << "Text1" << false;
    }
    // Each row types one character into its field on a fresh window and reads the flag.
    void OnlyTitleInputAndOutputMarkInputPending() {
        QFETCH(QString, field);
        QFETCH(bool, pending);
        WindowFixture f;
        f.Type(field.toLatin1().constData(), QStringLiteral("x"));
        QCOMPARE(f.window.InputPending(), pending);
    }

    // UTF-8 pages and mail pages always declare their charset: the box shows so, while the
    // user's own choice waits for Shift_JIS text pages. The mail controls apply to mail only.
    void ExtensionRulesFollowPageCodeAndMail_data() {
        // pageCode is the PageCode combo index; the row names give 0 as Shift_JIS and 1 as UTF-8.
        QTest::addColumn<int>("pageCode");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("choice"); // the user's tick of CharsetMeta
        QTest::addColumn<bool>("metaShown");
        QTest::addColumn<bool>("metaEnabled");
        QTest::addColumn<bool>("mailEnabled");
        // Columns run pageCode, mail, choice, metaShown, metaEnabled, mailEnabled; this row, 0
        // false false, expects the box clear and enabled and every mail control off.
        QTest::newRow("Shift_JIS pages show a clear choice")
            << 0 << false << false << false << true << false;
        QTest::newRow("Shift_JIS pages show a ticked choice")
            << 0 << false << true << true << true << false;
        // Under UTF-8 the box shows ticked and disabled whatever the choice, here a clear one.
        QTest::newRow("UTF-8 pages hold a clear choice ticked")
            << 1 << false << false << true << false << false;
        QTest::newRow("UTF-8 pages hold a ticked choice ticked")
            << 1 << false << true << true << false << false;
        QTest::newRow("mail holds a clear choice ticked, and enables its controls")
            << 0 << true << false << true << false << true;
        QTest::newRow("UTF-8 mail") << 1 << true << false << true << false << true;
    }
    // The choice is set before mail and page code, so the later rules must override what the box
    // shows without losing the stored choice.
    void ExtensionRulesFollowPageCodeAndMail() {
        QFETCH(int, pageCode);
        QFETCH(bool, mail);
        QFETCH(bool, choice);
        QFETCH(bool, metaShown);
        QFETCH(bool, metaEnabled);
        QFETCH(bool, mailEnabled);
        WindowFixture f;
        auto* meta = f.Find<QCheckBox>("CharsetMeta");
        auto* pages = f.Find<QComboBox>("PageCode");
        auto* mailMode = f.Find<QCheckBox>("MailMode");
        meta->setChecked(choice);
        mailMode->setChecked(mail);
        pages->setCurrentIndex(pageCode);

        // metaShown is what the box displays, while Check reads the setting underneath, which must
        // still equal the user's choice.
        QCOMPARE(meta->isChecked(), metaShown);
        QCOMPARE(meta->isEnabled(), metaEnabled);
        for (const char* name :
             {"Label26", "MailHeaders", "SaveAttachments", "HideAddresses"})
            QVERIFY2(f.Enabled(name) == mailEnabled, name);
        QCOMPARE(Background(f.Entry("MailHeaders"), QPalette::Base) == kGrey, !mailEnabled);
        QCOMPARE(f.window.Check(CheckField::CharsetMeta), choice);

        // Back to Shift_JIS text pages the box shows the choice again and can be changed.
        pages->setCurrentIndex(0);
        mailMode->setChecked(false);
        QCOMPARE(meta->isChecked(), choice);
        QVERIFY(meta->isEnabled());
    }

    // The index order and the thread index apply where mail is split; a search page where the run writes an index,
    // which the first and fifth tabs decide: the tab follows every change there.
    void IndexOrderAndSearchFollowWhatTheRunWrites() {
        // enabled() packs both states into one string so a failed comparison shows them together;
        // order counts only when IndexOrder and Label27 are both enabled, and each bool prints as
        // 0 or 1.
        WindowFixture f;
        auto enabled = [&f] {
            return QStringLiteral("order %1, search %2")
                .arg(f.Enabled("IndexOrder") && f.Enabled("Label27"))
                .arg(f.Enabled("SearchIndex"));
        };
        QCOMPARE(enabled(), QStringLiteral("order 0, search 0"));
        // One typed input with auto-separation ticked gives search 1 but order 0: the default
        // marker splits the text, while the order needs mail.
        f.Type("FileName", QStringLiteral("a.txt"));
        f.Find<QCheckBox>("AutoSepCheck")->setChecked(true);
        // Text is split at its marker.
        QCOMPARE(enabled(), QStringLiteral("order 0, search 1"));
        f.Type("SepCheckText", QString());
        // No marker, no split.
        QCOMPARE(enabled(), QStringLiteral("order 0, search 0"));
        // Mail switches order and search on even with the marker still empty.
        f.Find<QCheckBox>("MailMode")->setChecked(true);
        // Mail needs no marker.
        QCOMPARE(enabled(), QStringLiteral("order 1, search 1"));
        // The thread index lists split mail too: unsplit, it would do nothing.
        QVERIFY(f.Enabled("ThreadIndex"));
        // Unticking auto-separation with mail still on turns order, search and the thread index
        // off together.
        f.Find<QCheckBox>("AutoSepCheck")->setChecked(false);
        QCOMPARE(enabled(), QStringLiteral("order 0, search 0"));
        QVERIFY(!f.Enabled("ThreadIndex"));

        // One page per input: two files listed, not joined.
        f.Type("FileName", QStringLiteral("b.txt"));
        // Typing b.txt replaced a.txt in the entry; after Add the entry is empty and one file is
        // listed.
        f.Click("Add");
        // One input.
        QCOMPARE(enabled(), QStringLiteral("order 0, search 0"));
        f.Type("FileName", QStringLiteral("c.txt"));
        f.Click("Add");
        // Joined.
        QCOMPARE(enabled(), QStringLiteral("order 0, search 0"));
        // With two files listed and joining off, each file makes its own page, and only then does
        // search enable.
        f.Find<QCheckBox>("FileAddCheck")->setChecked(false);
        QCOMPARE(enabled(), QStringLiteral("order 0, search 1"));
        // Deleting row 0 leaves one listed file, so search goes off again.
        f.Select("FileList", 0);
        f.Click("Delete");
        // One input left.
        QCOMPARE(enabled(), QStringLiteral("order 0, search 0"));
        // Files listed through ListInputFiles rather than Add must re-run the rule too; search is
        // expected back on.
        f.window.ListInputFiles({QStringLiteral("d.txt")});
        QCOMPARE(enabled(), QStringLiteral("order 0, search 1"));
    }

    // Selecting UTF-8 holds the charset box ticked, as the extension test showed.
    void HeldAndDisabledBoxesKeepTheSettingUnderneath() {
        WindowFixture f;
        auto* meta = f.Find<QCheckBox>("CharsetMeta");
        f.Find<QComboBox>("PageCode")->setCurrentIndex(1);
        // The store sets the choice while the box is held: it shows only later.
        f.window.SetCheck(CheckField::CharsetMeta, false);
        // The box still shows ticked though the stored setting is now false.
        QVERIFY(meta->isChecked());
        QVERIFY(!f.window.Check(CheckField::CharsetMeta));
        // Setting the choice back to true and the page code to 0 through the window, not the
        // combo, must also release the hold: the box ends ticked and enabled.
        f.window.SetCheck(CheckField::CharsetMeta, true);
        f.window.SetChoice(ChoiceField::PageCode, 0);
        QVERIFY(meta->isChecked() && meta->isEnabled());

        // A thread index chosen for mail stays chosen while mail is off, and comes back with it.
        auto* mail = f.Find<QCheckBox>("MailMode");
        auto* threads = f.Find<QCheckBox>("ThreadIndex");
        // setChecked acts on a disabled box too, so the tick lands whatever ThreadIndex's state;
        // what matters is that turning mail off afterwards keeps the tick and the setting.
        mail->setChecked(true);
        threads->setChecked(true);
        mail->setChecked(false);
        QVERIFY(!threads->isEnabled());
        QVERIFY(threads->isChecked());
        QVERIFY(f.window.Check(CheckField::ThreadIndex));
    }

    // A profile with UTF-8 pages and CharsetMeta 0 loads with the box held ticked and disabled,
    // yet saving writes back the stored 0, not the shown tick.
    void UTF8PagesFromTheFileKeepTheSavedCharsetChoice() {
        quorvane::settings::ProfileDocument document;
        document.Set("Extension", "PageCode", "1");
        document.Set("Extension", "CharsetMeta", "0");
        WindowFixture f(document);
        QVERIFY(f.Find<QCheckBox>("CharsetMeta")->isChecked());
        QVERIFY(!f.Enabled("CharsetMeta"));
        quorvane::settings::ProfileDocument saved;
        quorvane::settings::SaveSettings(f.window, saved);
        // Find yields an optional string_view, so the comparison also fails when the key is
        // absent.
        QCOMPARE(saved.Find("Extension", "CharsetMeta"), std::optional<std::string_view>("0"));
        QCOMPARE(saved.Find("Extension", "PageCode"), std::optional<std::string_view>("1"));
    }

    // Every control gets a fresh fixture, so no earlier change leaves the flag already set; each
    // unique_ptr destroys its window at the end of its loop pass.
    void ExtensionChangesMarkInputPending() {
        auto fresh = [] { return std::make_unique<WindowFixture>(); };
        for (const char* name : {"CharsetMeta", "MailMode", "NavLinks", "TextLinks"}) {
            auto f = fresh();
            // click goes through the user's path and flips the box from whatever its default is,
            // so the value changes either way.
            f->Find<QCheckBox>(name)->click();
            QVERIFY2(f->window.InputPending(), name);
        }
        for (const char* name : {"InputCode", "PageCode", "PageForm"}) {
            auto f = fresh();
            // setCurrentIndex signals only an actual change of index, so this relies on index 1
            // differing from each combo's starting index.
            f->Find<QComboBox>(name)->setCurrentIndex(1);
            QVERIFY2(f->window.InputPending(), name);
        }
        // The mail controls, once mail makes them apply; the search page, once there is an index.
        for (const char* name : {"ThreadIndex", "SaveAttachments", "HideAddresses", "MailHeaders",
                                 "IndexOrder", "SearchIndex"}) {
            // Mail, an input and auto-separation together enable every control in this list;
            // SetInputPending(false) then clears the flag those steps raised, so only the change
            // to the named control can set it.
            auto f = fresh();
            f->Find<QCheckBox>("MailMode")->setChecked(true);
            f->Type("FileName", QStringLiteral("a.mbox"));
            f->Find<QCheckBox>("AutoSepCheck")->setChecked(true);
            f->window.SetInputPending(false);
            QWidget* control = f->Find(name);
            QVERIFY2(control->isEnabled(), name);
            // Controls are looked up as plain QWidgets, so the kind is tested with qobject_cast; a
            // line edit gets text, and anything else is taken to be a combo.
            if (auto* check = qobject_cast<QCheckBox*>(control))
                check->click();
            else if (auto* entry = qobject_cast<QLineEdit*>(control))
                entry->setText(QStringLiteral("Subject"));
            else
                qobject_cast<QComboBox*>(control)->setCurrentIndex(1);
            QVERIFY2(f->window.InputPending(), name);
        }
    }

    // Loading a profile must fire the same handlers as typing: the green BackCol paints its
    // swatch, and FutText enables FutAdd but not FutDel.
    void SettingsLoadedFromAFileRaiseTheSameEvents() {
        quorvane::settings::ProfileDocument document;
        document.Set("Head", "Seting", "1");
        document.Set("Head", "BackCol", "00FF00");
        document.Set("Fut", "Seting", "1");
        document.Set("Fut", "FutText", "<ADDRESS>");
        WindowFixture f(document);
        QCOMPARE(Background(f.Find<QLabel>("BackLabel"), QPalette::Window), QColor(Qt::green));
        QVERIFY(f.Enabled("FutAdd"));
        QVERIFY(!f.Enabled("FutDel"));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(WindowRulesTest)
#include "window_rules_test.moc"
