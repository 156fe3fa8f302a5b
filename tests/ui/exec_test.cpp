// The 実行 command: a real run into a temporary folder, with the window as its host.

#include "archive/mail_conversion.h"
#include "engine/files/output_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/support/window_fixture.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <string>
#include <sys/resource.h>

using quorvane::testing::ReadBytes;
using quorvane::testing::ReadPageLines;
using quorvane::testing::TempFolder;
using quorvane::testing::WindowFixture;
using quorvane::testing::WriteBytes;
using quorvane::testing::WriteCp932Lines;

namespace {

// What the command strip shows: "idle" (the commands) or "busy" (the progress bars, 中止 and
// the busy pointer, the tab pages disabled), or "mixed" when it is neither.
QString StripState(const WindowFixture& f) {
    // commands starts true and is ANDed over the four command buttons, so it ends true only when
    // every one of them would be visible. isVisibleTo(&f.window) asks about visibility within the
    // window, so tests that never show the window still get a meaningful answer.
    bool commands = true;
    for (const char* name : {"Exec", "OnHelp", "About", "Command4"})
        commands = commands && f.Find(name)->isVisibleTo(&f.window);
    // Both progress bars must be showing for the strip to count as showing its bars. One bar alone
    // leaves bars false.
    bool bars = f.Find("ProgressBar1")->isVisibleTo(&f.window) &&
                f.Find("ProgressBar2")->isVisibleTo(&f.window);
    // The busy pointer is read from the application-wide override cursor. When no override is set,
    // the pointer does not count as busy.
    bool busyPointer = QGuiApplication::overrideCursor() != nullptr &&
                       QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
    bool cancel = f.Find("CancelRun")->isVisibleTo(&f.window);
    // Three controls stand for the tab pages, and all three must be enabled for the pages to count
    // as enabled.
    bool pages = f.Enabled("FileName") && f.Enabled("Title") && f.Enabled("MailMode");
    // EndCommnad must be visible and enabled in both the idle and the busy state. Any other case
    // is therefore mixed before the two full patterns are tried.
    if (!f.Find("EndCommnad")->isVisibleTo(&f.window) || !f.Enabled("EndCommnad"))
        return QStringLiteral("mixed");
    // Every indicator must agree with the pattern. For example, visible commands together with a
    // visible cancel button match neither test and fall through to mixed.
    if (commands && !bars && !cancel && !busyPointer && f.Enabled("Exec") && pages)
        return QStringLiteral("idle");
    if (!commands && bars && cancel && busyPointer && !f.Enabled("Exec") && !pages)
        return QStringLiteral("busy");
    return QStringLiteral("mixed");
}

// Q converts paths and text held in std::string into QString, reading the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Contains searches the raw bytes of the file. The text must therefore be given in the file's own
// encoding, which is plain ASCII in every call here.
bool Contains(const std::string& path, const std::string& text) {
    return ReadBytes(path).find(text) != std::string::npos;
}

} // namespace

class ExecTest : public QObject {
    Q_OBJECT

private slots:
    void RunWritesPagesWithTheWindowBusyMeanwhile() {
        TempFolder folder;
        std::string first = folder / "a.txt";
        std::string second = folder / "b.txt";
        std::string out = folder / "log.htm";
        // The first input holds two messages, each opened by "Message:". With AutoSepCheck ticked,
        // they become the child pages Chil0000.htm and Chil0001.htm.
        WriteCp932Lines(
            first, {"Message:", "Subject: one", "text <1>", "Message:", "Subject: two", "text 2"});
        WriteCp932Lines(second, {"second file"});
        // A child page from an earlier run: the run asks before writing over it.
        WriteBytes(folder / "Chil0000.htm", "old");

        WindowFixture f;
        f.window.show();
        // Typing a path and then clicking Add queues that file. Two rounds put both inputs into
        // the run.
        f.Type("FileName", Q(first));
        f.Click("Add");
        f.Type("FileName", Q(second));
        f.Click("Add");
        f.Type("OutFile", Q(out));
        f.Type("Title", QStringLiteral("記録"));
        f.Find<QCheckBox>("AutoSepCheck")->setChecked(true);
        // InputPending is true while the window holds input that has not been run. It becomes
        // false after a successful run.
        QVERIFY(f.window.InputPending());
        QCOMPARE(StripState(f), QStringLiteral("idle"));

        // These entries are recorded at the moment of the overwrite question. They are the strip
        // state and the file the entry box shows, which tells which input was being converted.
        QStringList statesWhenAsked;
        // A single yes answer covers the one existing child page, so the old Chil0000.htm is
        // written over.
        f.dialogs.yesNoAnswers = {true};
        f.dialogs.onQuestion = [&] {
            statesWhenAsked.append(StripState(f));
            statesWhenAsked.append(f.Entry("FileName")->text());
        };
        QString stateAtFinish;
        // onFinishRun reads the strip state when the shell is told the run ended. The expected
        // value shows the window is already idle by then.
        f.shell.onFinishRun = [&] { stateAtFinish = StripState(f); };
        f.Click("Exec");
        QVERIFY(f.WaitForRun());

        // The question comes while the strip is busy, and while the entry box shows the first
        // input, the one whose child page already exists.
        QCOMPARE(statesWhenAsked, (QStringList{"busy", Q(first)}));
        // The overwrite question is asked without a sound. The run then gives exactly two beeps,
        // Exclamation and then Default, in that order.
        QCOMPARE(f.dialogs.questionSounds, std::vector{quorvane::ui::Sound::None});
        QCOMPARE(f.dialogs.beeps,
                 (std::vector{quorvane::ui::Sound::Exclamation, quorvane::ui::Sound::Default}));
        QVERIFY(f.dialogs.errors.isEmpty());
        QCOMPARE(stateAtFinish, QStringLiteral("idle"));
        QCOMPARE(StripState(f), QStringLiteral("idle"));
        QVERIFY(!f.window.InputPending());
        // After the run, the entry box keeps the last file converted, not the first.
        QCOMPARE(f.Entry("FileName")->text(), Q(second));

        // The pages are listed main page first, then the children in number order. The shell's
        // record and OutFileList must both list them in this order.
        QStringList pages{Q(out), Q(folder / "Chil0000.htm"), Q(folder / "Chil0001.htm")};
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{1});
        QCOMPARE(f.shell.finishedRuns[0].pagesWritten, pages);
        QCOMPARE(f.shell.finishedRuns[0].outFile, Q(out));
        QCOMPARE(f.Entries("OutFileList"), pages);
        // The second file is joined into the main page after a separator, so its text is in out
        // rather than in a child page.
        QVERIFY(Contains(out, "<HR SIZE=8>")); // the separator of joined files
        QVERIFY(Contains(out, "second file"));
        // The angle brackets of "text <1>" from the first message appear escaped in its child
        // page, written exactly as these bytes.
        QVERIFY(Contains(folder / "Chil0000.htm", "text &lt1&gt"));
        QVERIFY(Contains(folder / "Chil0001.htm", "text 2"));
        // After the last of two files the file progress is full.
        auto* files = f.Find<QProgressBar>("ProgressBar1");
        QCOMPARE(files->value(), files->maximum());
    }

    void ExtensionControlsFillTheRecordARunTakes() {
        using quorvane::engine::InputEncoding;
        using quorvane::engine::PageEncoding;
        using quorvane::engine::PageFormKind;
        WindowFixture f;
        quorvane::engine::ConversionSettings defaults = f.window.CurrentSettings();
        QCOMPARE(defaults.InputCode, InputEncoding::Auto);
        QCOMPARE(defaults.PageCode, PageEncoding::ShiftJis);
        QCOMPARE(defaults.PageForm, PageFormKind::Classic);
        QVERIFY(!defaults.CharsetMeta && !defaults.MailMode && !defaults.NavLinks &&
                !defaults.TextLinks && !defaults.ThreadIndex);
        QCOMPARE(defaults.MailHeaders, std::string("From,To,Cc,Date,Subject"));
        QCOMPARE(defaults.IndexOrder, quorvane::engine::IndexOrderKind::Archive);
        QVERIFY(defaults.SaveAttachments && !defaults.HideAddresses && !defaults.SearchIndex);

        // Each row pairs an index of the InputCode box with the encoding the record must carry.
        // The last row returns the box to 0 (Auto), which the closing "nothing else moved"
        // comparison relies on.
        const struct {
            int index;
            InputEncoding code;
        } inputs[] = {{1, InputEncoding::Cp932},     {2, InputEncoding::EucJp},
                      {3, InputEncoding::Iso2022Jp}, {4, InputEncoding::Utf8},
                      {5, InputEncoding::Utf16},     {0, InputEncoding::Auto}};
        for (const auto& input : inputs) {
            f.Find<QComboBox>("InputCode")->setCurrentIndex(input.index);
            QCOMPARE(f.window.CurrentSettings().InputCode, input.code);
        }

        // All six of these boxes start unticked in the defaults, so ticking them must flip each
        // one of the record's fields.
        for (const char* name :
             {"MailMode", "ThreadIndex", "NavLinks", "TextLinks", "HideAddresses", "SearchIndex"})
            f.Find<QCheckBox>(name)->setChecked(true);
        f.Find<QCheckBox>("SaveAttachments")->setChecked(false);
        f.Entry("MailHeaders")->setText(QStringLiteral("Subject, X-Mailer"));
        // IndexOrder index 2 must give DateDescending, PageForm 1 must give Html5 and PageCode 1
        // must give Utf8, as checked just below.
        f.Find<QComboBox>("IndexOrder")->setCurrentIndex(2);
        f.Find<QComboBox>("PageForm")->setCurrentIndex(1);
        f.Find<QComboBox>("PageCode")->setCurrentIndex(1);
        quorvane::engine::ConversionSettings chosen = f.window.CurrentSettings();
        QCOMPARE(chosen.PageCode, PageEncoding::Utf8);
        QCOMPARE(chosen.PageForm, PageFormKind::Html5);
        QVERIFY(chosen.MailMode && chosen.ThreadIndex && chosen.NavLinks && chosen.TextLinks);
        QCOMPARE(chosen.MailHeaders, std::string("Subject, X-Mailer"));
        QCOMPARE(chosen.IndexOrder, quorvane::engine::IndexOrderKind::DateDescending);
        QVERIFY(!chosen.SaveAttachments && chosen.HideAddresses && chosen.SearchIndex);
        // The box shows ticked for UTF-8 pages and for mail, which declare their charset anyway;
        // the record carries the choice the settings file keeps, as the batch converter reads it.
        QVERIFY(f.Find<QCheckBox>("CharsetMeta")->isChecked());
        QVERIFY(!chosen.CharsetMeta);
        // With PageCode back at index 0, the box still shows ticked because MailMode is still on.
        // Only after MailMode is cleared and the box is ticked by hand does the record's
        // CharsetMeta become true.
        f.Find<QComboBox>("PageCode")->setCurrentIndex(0);
        QVERIFY(f.Find<QCheckBox>("CharsetMeta")->isChecked());
        f.Find<QCheckBox>("MailMode")->setChecked(false);
        f.Find<QCheckBox>("CharsetMeta")->setChecked(true);
        QVERIFY(f.window.CurrentSettings().CharsetMeta);
        // Nothing else moved.
        chosen = f.window.CurrentSettings();
        chosen.InputCode = defaults.InputCode;
        chosen.PageForm = defaults.PageForm;
        chosen.MailHeaders = defaults.MailHeaders;
        chosen.IndexOrder = defaults.IndexOrder;
        chosen.SaveAttachments = true;
        chosen.CharsetMeta = chosen.MailMode = chosen.ThreadIndex = chosen.NavLinks =
            chosen.TextLinks = chosen.HideAddresses = chosen.SearchIndex = false;
        // The whole record is compared with the defaults at once through its operator==.
        QCOMPARE(chosen == defaults, true);
    }

    void OnePageIsHandedOnAlone() {
        TempFolder folder;
        std::string input = folder / "a.txt";
        std::string out = folder / "a.htm";
        // A single line with no "Message:" and no separation should give exactly one page, the
        // output file itself.
        WriteCp932Lines(input, {"one line"});
        WindowFixture f;
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(out));
        // RunToTheEnd starts the run and waits for it, returning true once the run has ended.
        QVERIFY(f.RunToTheEnd());
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{1});
        QCOMPARE(f.shell.finishedRuns[0].pagesWritten, QStringList{Q(out)});
        QVERIFY(Contains(out, "one line"));
        QCOMPARE(StripState(f), QStringLiteral("idle"));
    }

    // The window reads its inputs through the decoding library: a mail in ISO-2022-JP becomes
    // a UTF-8 page that says so.
    void MailIntoUtf8PagesGivesADecodedPageThatDeclaresItsCharset() {
        TempFolder folder;
        std::string input = folder / "a.eml";
        std::string out = folder / "a.htm";
        // The Subject is an RFC 2047 B-encoded word, and the body is raw ISO-2022-JP with escape
        // sequences. The expected lines below show both decoded into UTF-8.
        WriteBytes(input, "From: yamada@example.jp\n"
                          "Subject: =?ISO-2022-JP?B?GyRCPT03biRORkk9cTJxJE4kKkNOJGkkOxsoQg==?=\n"
                          "Content-Type: text/plain; charset=ISO-2022-JP\n"
                          "\n"
                          "\x1B$B3'$5$s!\"$3$s$K$A$O!#\x1B(B\n");
        WindowFixture f;
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(out));
        // Index 1 of PageCode selects UTF-8 pages. Together with MailMode, this makes the page
        // carry the charset META line, although CharsetMeta stays unset in the record.
        f.Find<QComboBox>("PageCode")->setCurrentIndex(1);
        f.Find<QCheckBox>("MailMode")->setChecked(true);
        QVERIFY(f.RunToTheEnd());
        QVERIFY(f.dialogs.errors.isEmpty());
        // No Title is typed, so the page's TITLE is the input's file name. The mail block opens
        // with kMailBlockStart and ends with </PRE>.
        const std::vector<std::string> expected = {
            "<!-- Quorvane Version 1.21 -->",
            "<HTML>",
            "<HEAD>",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
            "<TITLE>a.eml</TITLE>",
            "</HEAD>",
            "<HR NOSHADE SIZE=2>",
            std::string(quorvane::archive::kMailBlockStart),
            "<B>From:</B> yamada@example.jp",
            "<B>Subject:</B> 十月の読書会のお知らせ",
            "",
            "皆さん、こんにちは。",
            "</PRE>",
            "",
            "</HTML>"};
        // ReadPageLines decodes the page as UTF-8 and splits it into lines, so every line,
        // including the empty ones, must match in order.
        QCOMPARE(ReadPageLines(out, quorvane::engine::PageEncoding::Utf8), expected);
    }

    // Another run holds the output folder: the window waits, busy, saying so on the file bar,
    // and runs once the folder is free.
    void ARunWaitsForAFolderThatAnotherRunHolds() {
        TempFolder folder;
        std::string input = folder / "a.txt";
        std::string out = folder / "a.htm";
        WriteCp932Lines(input, {"one line"});
        // otherRun stands for another run. TryTake returning 0 means it now holds the output
        // folder's lock.
        auto otherRun = std::make_unique<quorvane::engine::OutputFolderLock>();
        QCOMPARE(otherRun->TryTake(folder.path().string()), 0);
        WindowFixture f;
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(out));
        // RunExec returns while the run waits for the lock. This is why the waiting text is polled
        // with QTRY_VERIFY, which keeps the event loop turning.
        f.window.RunExec();
        auto* bar = f.Find<QProgressBar>("ProgressBar1");
        QTRY_VERIFY(bar->isTextVisible() &&
                    bar->text() == QStringLiteral("別の変換が終わるのを待っています"));
        // The bar's text and the strip state are kept while waiting, because the text is hidden
        // again once the run ends.
        const QString shownWhileWaiting = bar->text();
        const QString stripWhileWaiting = StripState(f);
        // Resetting the pointer destroys the lock and frees the folder. Only then can the waiting
        // run go on, and WaitForRun returns.
        otherRun.reset();
        QVERIFY(f.WaitForRun());
        QCOMPARE(shownWhileWaiting, QStringLiteral("別の変換が終わるのを待っています"));
        QCOMPARE(stripWhileWaiting, QStringLiteral("busy"));
        QVERIFY(Contains(out, "one line"));
        QVERIFY(f.dialogs.errors.isEmpty());
        QVERIFY(!f.Find<QProgressBar>("ProgressBar1")->isTextVisible());
        QCOMPARE(StripState(f), QStringLiteral("idle"));
    }

    void ARefusedRunIsReportedAndLeavesTheWindowAsItWas() {
        TempFolder folder;
        WindowFixture f;
        f.Type("FileName", Q(folder / "missing.txt"));
        f.Type("OutFile", Q(folder / "out.htm"));
        // RunToTheEnd only reports that the run ended. A refused run ends too, so it still returns
        // true.
        QVERIFY(f.RunToTheEnd());
        QCOMPARE(f.dialogs.errors.size(), 1);
        // Exactly one error is shown, and it names the missing input path.
        QVERIFY(f.dialogs.errors[0].contains(Q(folder / "missing.txt")));
        QVERIFY(f.shell.finishedRuns.empty());
        QCOMPARE(StripState(f), QStringLiteral("idle"));
        // The input stays pending and no output file is created, so the window is as it was before
        // 実行.
        QVERIFY(f.window.InputPending());
        QVERIFY(!QFile::exists(Q(folder / "out.htm")));
    }

    // A disk that fills up part-way: the error says how far the run got, as the batch converter
    // says it, and the window's list keeps the pages that were replaced.
    void AFailedRunSaysWhichPagesItReplaced() {
        TempFolder folder;
        std::string input = folder / "a.txt";
        // The last message is 100 KiB of one letter, far past the 16 KiB limit set below, so
        // writing its page fails. The two short messages before it fit.
        WriteCp932Lines(input, {"intro", "Message:", "one", "Message:", "two", "Message:",
                                std::string(100 * 1024, 'x')});
        WindowFixture f;
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(folder / "a.htm"));
        f.Find<QCheckBox>("AutoSepCheck")->setChecked(true);
        {
            // Every file stops growing at 16 KiB, as on a full disk; root is stopped too.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved{};
            // The old limit is saved so that it is restored straight after the run and before
            // QVERIFY. A failing QVERIFY returns from the function and would otherwise leave later
            // tests limited.
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            // Only the soft limit is lowered. It holds for the whole process, including any thread
            // the run uses.
            limit.rlim_cur = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool ended = f.RunToTheEnd();
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, SIG_DFL);
            QVERIFY(ended);
        }
        QCOMPARE(f.dialogs.errors.size(), 1);
        // The message must end with this sentence about how far the run got. QVERIFY2 prints the
        // full message on failure.
        QVERIFY2(f.dialogs.errors[0].endsWith(
                     QStringLiteral("テキスト 1/1 の途中で止まりました。書き終えた 2 ページは置き換わっ"
                                    "ています。メインページを含め、書きかけのページは元のままです。")),
                 qPrintable(f.dialogs.errors[0]));
        // The two child pages written before the failure stay listed. The main page was never
        // written, as the next checks confirm.
        QCOMPARE(f.Entries("OutFileList"),
                 (QStringList{Q(folder / "Chil0000.htm"), Q(folder / "Chil0001.htm")}));
        QVERIFY(f.shell.finishedRuns.empty());
        QVERIFY(!QFile::exists(Q(folder / "a.htm")));
        QCOMPARE(StripState(f), QStringLiteral("idle"));
    }

    // The window answers while a run goes, but nothing in it can change the run: the tab pages
    // are disabled, 実行 is hidden, and a second start does nothing. Afterwards all is as before.
    void NothingChangesARunWhileItGoes() {
        TempFolder folder;
        std::string input = folder / "a.txt";
        WriteCp932Lines(input, {"Message:", "one", "Message:", "two"});
        // The old child page makes the run ask a question, and the callback below uses that moment
        // to act in the middle of the run.
        WriteBytes(folder / "Chil0000.htm", "old");
        WindowFixture f;
        f.window.show();
        // The window must be active for keyboard input and focus to be checked.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(folder / "a.htm"));
        f.Find<QCheckBox>("AutoSepCheck")->setChecked(true);
        // The focus starts in OutFile, and the run must hand it back there (checked below).
        f.Entry("OutFile")->setFocus();
        f.dialogs.yesNoAnswers = {true};
        QString stateWhenAsked;
        // While the question is open the strip is busy. A second RunExec and a key typed into the
        // disabled Title box must both have no effect.
        f.dialogs.onQuestion = [&f, &stateWhenAsked] {
            stateWhenAsked = StripState(f);
            f.window.RunExec();
            QTest::keyClick(f.Entry("Title"), Qt::Key_X);
        };
        f.Click("Exec");
        QVERIFY(f.WaitForRun());
        QCOMPARE(stateWhenAsked, QStringLiteral("busy"));
        // Only one question was asked and only one run finished, so the second RunExec started
        // nothing.
        QCOMPARE(f.dialogs.questions.size(), 1);
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{1});
        QCOMPARE(f.Entry("Title")->text(), QString());
        QCOMPARE(StripState(f), QStringLiteral("idle"));
        QCOMPARE(QApplication::focusWidget(), f.Entry("OutFile"));

        // Input made after the run is handled as usual.
        f.dialogs.yesNoAnswers = {true, true};
        // This time a real mouse click presses 実行, to check that input after the run is handled
        // normally.
        QTest::mouseClick(f.Button("Exec"), Qt::LeftButton);
        QVERIFY(f.WaitForRun());
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{2});
    }

    void EnterInAnEntryBoxRunsExec() {
        TempFolder folder;
        std::string input = folder / "a.txt";
        WriteCp932Lines(input, {"x"});
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(folder / "a.htm"));
        f.Entry("FileName")->setFocus();
        // Return in the focused entry box triggers 実行, and the run finishes once.
        QTest::keyClick(f.Entry("FileName"), Qt::Key_Return);
        QVERIFY(f.WaitForRun());
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{1});

        // Enter on another button presses that button.
        f.Type("FileName", QStringLiteral("b.txt"));
        f.Button("Add")->setFocus();
        // Return on the focused Add button presses Add instead. The file is queued and no second
        // run starts.
        QTest::keyClick(f.Button("Add"), Qt::Key_Return);
        QCOMPARE(f.Entries("FileList"), QStringList{"b.txt"});
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{1});
    }
};

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ExecTest)
#include "exec_test.moc"
