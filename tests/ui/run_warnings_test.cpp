// What a run could not show as it stands is told once it is over, in one message box, however
// many notices it gave.

#include "tests/ui/support/recording_shell.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/command_strip.h"
#include "ui/run_host.h"
#include "ui/run_warnings.h"

#include <QLineEdit>
#include <QtTest>

using quorvane::testing::RecordingShell;
using quorvane::testing::ScriptedDialogs;

namespace {

// The window's run host on its own, as a run drives it.
struct HostFixture {
    QWidget window;
    quorvane::ui::CommandStrip strip{&window};
    QLineEdit fileName{&window};
    ScriptedDialogs dialogs;
    RecordingShell shell;
    quorvane::ui::RunHost host{&window, strip, &fileName, dialogs, shell, [] {}};
};

} // namespace

class RunWarningsTest : public QObject {
    Q_OBJECT

private slots:
    void NoticesAreShownTogetherAfterTheRun() {
        HostFixture f;
        f.host.BeginRun();
        f.host.Warn("/mail/a.mbox: [本文の一部を読めません]");
        f.host.Warn("/mail/b.eml: [添付ファイルを保存できません]");
        QVERIFY(f.dialogs.warnings.isEmpty());
        QVERIFY(f.host.Running());
        f.host.EndRun();
        QCOMPARE(f.dialogs.warnings,
                 QStringList{QStringLiteral("変換中に 2 件の注意がありました。\n\n"
                                            "/mail/a.mbox: [本文の一部を読めません]\n"
                                            "/mail/b.eml: [添付ファイルを保存できません]")});
        QVERIFY(!f.host.Running());

        // The next run tells only its own notices, and a run without any shows no box.
        f.host.BeginRun();
        f.host.EndRun();
        QCOMPARE(f.dialogs.warnings.size(), 1);
        f.host.BeginRun();
        f.host.Warn("/mail/c.mbox: x");
        f.host.EndRun();
        QCOMPARE(f.dialogs.warnings.size(), 2);
        QCOMPARE(f.dialogs.warnings[1], QStringLiteral("変換中に 1 件の注意がありました。\n\n"
                                                       "/mail/c.mbox: x"));
    }

    // A hostile archive can give a notice for every message: the box lists the first few and
    // counts the rest, each notice on one line of bounded length.
    void ManyNoticesAreCountedAndLongOnesCut() {
        quorvane::ui::RunWarnings warnings;
        warnings.Add("a\r\nb\nc");
        warnings.Add(std::string(150, 'x') + std::string(60, 'y'));
        // "😀" is two UTF-16 units: a cut never splits it.
        warnings.Add(std::string(198, 'z') + "😀😀");
        for (int i = 0; i < 100000; ++i)
            warnings.Add("notice " + std::to_string(i));
        QCOMPARE(warnings.Count(), std::size_t{100003});
        const QStringList lines = warnings.Message().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2 + 10 + 1);
        QCOMPARE(lines[0], QStringLiteral("変換中に 100003 件の注意がありました。"));
        QCOMPARE(lines[2], QStringLiteral("a  b c"));
        QCOMPARE(lines[3], QString(150, QLatin1Char('x')) + QString(49, QLatin1Char('y')) +
                               QStringLiteral("…"));
        QCOMPARE(lines[4], QString(198, QLatin1Char('z')) + QStringLiteral("…"));
        QCOMPARE(lines[11], QStringLiteral("notice 6"));
        QCOMPARE(lines[12], QStringLiteral("…ほか 99993 件"));
    }
};

QTEST_MAIN(RunWarningsTest)
#include "run_warnings_test.moc"
