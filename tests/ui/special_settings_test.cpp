// The special-settings commands of the fifth tab: save to a file, read from one, reset.

#include "tests/support/temp_folder.h"
#include "tests/ui/support/window_fixture.h"

#include <QFile>
#include <QtTest>

using quorvane::testing::TempFolder;
using quorvane::testing::WindowFixture;

namespace {

// The subject list a reset or a read without special settings must leave. The order is compared as
// well as the entries, so a default moved by SubDown has to return to this order.
const QStringList kDefaultSubjects = {"件名:",    "件名",    "Subject:", "Subject",
                                      "SUBJECT:", "SUBJECT", "SUB:"};

// Builds a path inside the test's temporary folder as a QString, the form in which the scripted
// dialogs answer.
QString PathIn(const TempFolder& folder, const char* name) {
    return QString::fromStdString(folder / name);
}

// Every special setting, as the tab shows it.
QStringList SpecialFields(const WindowFixture& f) {
    // Collects the fields in a fixed order, with checkboxes as on/off and each list joined with
    // '|', so two snapshots compare in one QCOMPARE. For example {"Re:", "", "題:"} becomes
    // "Re:||題:", so a dropped empty entry shows.
    QStringList fields;
    for (const char* entry :
         {"SubjectTitle", "DateTitle", "SendNameTitle", "SepCheckText", "ChildFileName"})
        fields.append(f.Entry(entry)->text());
    for (const char* check : {"SkipCheck", "SepLineDel"})
        fields.append(f.Find<QCheckBox>(check)->isChecked() ? "on" : "off");
    for (const char* list : {"SubjectList", "DateList", "SendNameList", "SkipList"})
        fields.append(f.Entries(list).join('|'));
    return fields;
}

// Moves every field off its default, with edge values too: an empty title, a title of one space,
// an empty entry inside a list and an empty list. A save or read that lost blanks would then
// change the snapshot.
void ChangeEverySpecialSetting(const WindowFixture& f) {
    f.Type("SubjectTitle", QStringLiteral("題"));
    f.Type("DateTitle", QString());
    f.Type("SendNameTitle", QStringLiteral(" "));
    f.Type("SepCheckText", QStringLiteral("---- 次 ----"));
    f.Type("ChildFileName", QStringLiteral("part"));
    f.Find<QCheckBox>("SkipCheck")->setChecked(false);
    f.Find<QCheckBox>("SepLineDel")->setChecked(false);
    f.Fill("SubjectList", {"Re:", "", "題:"});
    f.Fill("DateList", {});
    f.Fill("SendNameList", {"From:"});
    f.Fill("SkipList", {"X-", " "});
}

} // namespace

class SpecialSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void SavedSettingsReadBackWhole() {
        TempFolder folder;
        QString file = PathIn(folder, "special.ini");
        WindowFixture f;
        ChangeEverySpecialSetting(f);
        QStringList saved = SpecialFields(f);

        // The queued answer is taken by the next SaveFileDialog call, here the one SepSave opens.
        f.dialogs.saveAnswers.push_back(file);
        f.Click("SepSave");
        QVERIFY(f.dialogs.errors.isEmpty());
        QVERIFY(QFile::exists(file));
        // Command5 resets the tab, so the fields must differ before the read. Otherwise a read
        // that changed nothing would still pass the comparison below.
        f.Click("Command5");
        QVERIFY(SpecialFields(f) != saved);

        f.Type("SubjectText", QStringLiteral("typed"));
        f.dialogs.openAnswers.push_back({file});
        f.Click("SepRead");
        QCOMPARE(SpecialFields(f), saved);
        // Reading replaces the lists, not what is being typed above them.
        QCOMPARE(f.Entry("SubjectText")->text(), QStringLiteral("typed"));
        QVERIFY(!f.Enabled("SubjectDel"));

        // fileRequests keeps the dialogs in the order they were asked: 0 is SepSave's save dialog,
        // 1 is SepRead's open dialog.
        const auto& save = f.dialogs.fileRequests.at(0);
        const auto& read = f.dialogs.fileRequests.at(1);
        QVERIFY(save.save);
        QVERIFY(!read.save);
        QCOMPARE(save.request.title, QStringLiteral("設定ファイル"));
        QCOMPARE(save.request.filter,
                 QStringLiteral("設定 ﾌｧｲﾙ(*.INI)|*.ini|すべてのﾌｧｲﾙ (*.*)|*.*"));
        // The exact option values are pinned for each kind of dialog; save and open are expected
        // to pass different values.
        QCOMPARE(save.request.options, 2627606u);
        QCOMPARE(read.request.options, 2627604u);
    }

    // Nothing is queued, so the save dialog answers an empty path and the open dialog an empty
    // list. Both dialogs must still have been asked, with no field changed and no error shown.
    void CancelledDialogsChangeNothing() {
        TempFolder folder;
        WindowFixture f;
        ChangeEverySpecialSetting(f);
        QStringList before = SpecialFields(f);
        f.Click("SepSave");
        f.Click("SepRead");
        QCOMPARE(SpecialFields(f), before);
        QCOMPARE(f.dialogs.fileRequests.size(), std::size_t{2});
        QVERIFY(f.dialogs.errors.isEmpty());
    }

    void ResetRestoresTheDefaultsOnly() {
        WindowFixture f;
        // Row 3 moved down makes SubjectList differ from the defaults. List1 and List2 belong to
        // another tab and must survive the reset.
        f.Select("SubjectList", 3);
        f.Click("SubDown");
        f.Type("SubjectText", QStringLiteral("typed"));
        f.Fill("SkipList", {});
        f.Fill("List1", {"#"});
        f.Fill("List2", {"<HR>"});
        // A selection and typed text just before the reset: the typed text stays, while SubRep and
        // SubjectDel end up disabled.
        f.Select("SubjectList", 2);
        f.Type("SubjectText", QStringLiteral("typed"));
        f.Click("Command5");
        QCOMPARE(f.Entries("SubjectList"), kDefaultSubjects);
        QCOMPARE(f.List("SkipList")->count(), 9);
        QCOMPARE(f.Entries("List1"), QStringList{"#"});
        QCOMPARE(f.Entry("SubjectText")->text(), QStringLiteral("typed"));
        QVERIFY(!f.Enabled("SubRep"));
        QVERIFY(!f.Enabled("SubjectDel"));
    }

    void AFileOfAnotherProgramReadsAsTheDefaults() {
        TempFolder folder;
        QString file = PathIn(folder, "other.ini");
        QFile other(file);
        QVERIFY(other.open(QIODevice::WriteOnly));
        // A file holding only a [Window] section with CRLF line ends. Every special setting reads
        // as its default, e.g. ChildFileName becomes Chil and SkipCheck is on again.
        other.write("[Window]\r\nLeft=1\r\n");
        other.close();
        WindowFixture f;
        ChangeEverySpecialSetting(f);
        f.dialogs.openAnswers.push_back({file});
        f.Click("SepRead");
        QCOMPARE(f.Entries("SubjectList"), kDefaultSubjects);
        QCOMPARE(f.Entry("ChildFileName")->text(), QStringLiteral("Chil"));
        QVERIFY(f.Find<QCheckBox>("SkipCheck")->isChecked());
    }

    void AFailedSaveIsReportedWithItsReason() {
        TempFolder folder;
        QString plainFile = PathIn(folder, "plain");
        QFile plain(plainFile);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A path below a plain file cannot be created. The save fails with ENOTDIR, and the error
        // text must carry both the path and the system's message for that errno.
        QString impossible = plainFile + QStringLiteral("/inside/special.ini");

        WindowFixture f;
        f.dialogs.saveAnswers.push_back(impossible);
        f.Click("SepSave");
        QCOMPARE(f.dialogs.errors,
                 QStringList{QStringLiteral("特殊設定を保存できません: ") + impossible +
                             QStringLiteral(" (") + QString::fromLocal8Bit(strerror(ENOTDIR)) +
                             QStringLiteral(")")});
        // The plain file is still empty after the failed save.
        QCOMPARE(QFileInfo(plainFile).size(), 0);
    }
};

QTEST_MAIN(SpecialSettingsTest)
#include "special_settings_test.moc"
