// A run goes on a thread of its own: the window paints and answers meanwhile, and 中止, Escape,
// the close box and 終了 stop it at its next line, leaving the pages as an interrupt does.

#include "engine/files/output_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/support/window_fixture.h"

#include <QDir>
#include <QProgressBar>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using quorvane::testing::ReadBytes;
using quorvane::testing::TempFolder;
using quorvane::testing::WindowFixture;
using quorvane::testing::WriteBytes;
using quorvane::testing::WriteCp932Lines;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The window's host as the run sees it, with one call that blocks: the run stops at the line
// the test names and waits there until the test lets it go on.
class PausingHost final : public quorvane::engine::ConversionHost {
public:
    explicit PausingHost(std::int64_t pauseAtLine) : pauseAt_(pauseAtLine) {}

    void Use(quorvane::engine::ConversionHost& host) { host_ = &host; }
    // The test's side.
    [[nodiscard]] bool Paused() {
        std::lock_guard lock(mutex_);
        return paused_;
    }
    void GoOn() {
        std::lock_guard lock(mutex_);
        goOn_ = true;
        changed_.notify_all();
    }

    void SetLineProgress(std::int64_t value, std::int64_t maximum) override {
        host_->SetLineProgress(value, maximum);
        if (value != pauseAt_)
            return;
        std::unique_lock lock(mutex_);
        paused_ = true;
        changed_.wait(lock, [this] { return goOn_; });
    }
    void BeginRun() override { host_->BeginRun(); }
    void SetFileProgress(std::int64_t value, std::int64_t maximum) override {
        host_->SetFileProgress(value, maximum);
    }
    void ShowInputFile(const std::string& path) override { host_->ShowInputFile(path); }
    bool AskYesNo(const std::string& prompt) override { return host_->AskYesNo(prompt); }
    bool CanAsk() const override { return host_->CanAsk(); }
    bool WaitForOutputFolder(const std::string& folder) override {
        return host_->WaitForOutputFolder(folder);
    }
    void Beep(quorvane::engine::BeepKind kind) override { host_->Beep(kind); }
    void EndRun() override { host_->EndRun(); }
    void StartHTMLEditor(const std::string& path) override { host_->StartHTMLEditor(path); }
    void ShowWrittenFiles(const quorvane::engine::PageList& pages) override {
        host_->ShowWrittenFiles(pages);
    }
    void ReportError(const std::string& message) override { host_->ReportError(message); }
    void Warn(const std::string& message) override { host_->Warn(message); }

private:
    quorvane::engine::ConversionHost* host_ = nullptr;
    const std::int64_t pauseAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool goOn_ = false;
};

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window set to convert a split text over pages of an earlier run, with a pausing host.
struct StoppableRun {
    TempFolder folder;
    std::string input = folder / "a.txt";
    std::string main = folder / "a.htm";
    WindowFixture f;
    std::shared_ptr<PausingHost> pausing;

    explicit StoppableRun(std::int64_t pauseAtLine)
        : pausing(std::make_shared<PausingHost>(pauseAtLine)) {
        WriteCp932Lines(input, {"Message:", "one", "Message:", "two", "Message:", "three"});
        WriteBytes(main, "old main");
        for (int i = 0; i < 3; ++i)
            WriteBytes(ChildPage(i), "old child");
        f.window.show();
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(main));
        f.Find<QCheckBox>("AutoSepCheck")->setChecked(true);
        f.dialogs.yesNoAnswers = {true, true, true};
        f.window.SetRunner([pausing = pausing](const quorvane::engine::ConversionSettings& settings,
                                               quorvane::engine::ConversionHost& host,
                                               const std::atomic<bool>& stop) {
            pausing->Use(host);
            return quorvane::ui::RunWithDecodingLibrary(settings, *pausing, stop);
        });
    }
    std::string ChildPage(int number) const {
        return folder / ("Chil000" + std::to_string(number) + ".htm");
    }
    // Every name in the folder: a temporary page left behind would show here.
    QStringList Names() const {
        return QDir(Q(folder.path().string()))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

} // namespace

class RunStopTest : public QObject {
    Q_OBJECT

private slots:
    void StoppedRunsKeepTheOldPagesWhole_data() {
        QTest::addColumn<int>("line");     // the run stops after this line
        QTest::addColumn<QString>("how");  // what stops it
        QTest::addColumn<int>("replaced"); // child pages finished before the stop
        QTest::newRow("中止 at the first marker") << 1 << "中止" << 0;
        QTest::newRow("Escape in the second child page") << 4 << "Escape" << 1;
        // A child page is finished when the next one starts, which the stop forestalls.
        QTest::newRow("the close box at the last marker") << 5 << "close box" << 1;
        QTest::newRow("中止 on the last line, before the index is finished") << 6 << "中止" << 2;
    }
    void StoppedRunsKeepTheOldPagesWhole() {
        QFETCH(int, line);
        QFETCH(QString, how);
        QFETCH(int, replaced);
        StoppableRun run(line);
        WindowFixture& f = run.f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.Entry("Title")->setFocus();
        PaintCounter counter;
        f.window.installEventFilter(&counter);

        f.Click("Exec");
        QTRY_VERIFY(run.pausing->Paused());
        // The run waits in a host call: the window still paints, and shows where the run is.
        const int paintsBefore = counter.paints;
        f.window.update();
        QTRY_VERIFY(counter.paints > paintsBefore);
        QTRY_VERIFY(f.Find<QProgressBar>("ProgressBar2")
                        ->text()
                        .startsWith(QStringLiteral("行 %1/6").arg(line)));
        QVERIFY(f.Find("CancelRun")->isVisible());
        QVERIFY(!f.Enabled("Title"));

        if (how == QStringLiteral("中止"))
            f.Click("CancelRun");
        else if (how == QStringLiteral("Escape"))
            QTest::keyClick(&f.window, Qt::Key_Escape);
        else
            QVERIFY(!f.window.close());
        QVERIFY(!f.Enabled("CancelRun"));
        run.pausing->GoOn();
        QVERIFY(f.WaitForRun());

        // The main page and the child pages not finished are as they were; no temporary file.
        QCOMPARE(ReadBytes(run.main), std::string("old main"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ReadBytes(run.ChildPage(i)) == "old child", i >= replaced);
        QCOMPARE(run.Names(),
                 (QStringList{"Chil0000.htm", "Chil0001.htm", "Chil0002.htm", "a.htm", "a.txt"}));
        // The window says what was kept, as a notice, and is as it was before the run.
        QVERIFY(f.dialogs.errors.isEmpty());
        QCOMPARE(f.dialogs.warnings.size(), 1);
        QVERIFY2(f.dialogs.warnings[0].startsWith(QStringLiteral("変換を中止しました。")),
                 qPrintable(f.dialogs.warnings[0]));
        const QString kept =
            replaced == 0
                ? QStringLiteral("置き換えたページはありません。")
                : QStringLiteral("書き終えた %1 ページは置き換わっています。").arg(replaced);
        QVERIFY2(f.dialogs.warnings[0].contains(kept), qPrintable(f.dialogs.warnings[0]));
        QVERIFY(f.shell.finishedRuns.empty());
        QCOMPARE(f.Entries("OutFileList").size(), replaced);
        QVERIFY(f.Find("Exec")->isVisible() && f.Enabled("Exec"));
        QVERIFY(!f.Find("CancelRun")->isVisible());
        QVERIFY(f.Enabled("Title"));
        QCOMPARE(QApplication::focusWidget(), f.Entry("Title"));
        QVERIFY(f.window.isVisible());
        QVERIFY(!f.shell.calls.contains(QStringLiteral("WindowClosing")));

        // The next run goes to its end.
        f.window.SetRunner({});
        f.dialogs.yesNoAnswers = {true, true, true};
        QVERIFY(f.RunToTheEnd());
        QCOMPARE(f.shell.finishedRuns.size(), std::size_t{1});
        QVERIFY(ReadBytes(run.main) != "old main");
    }

    // 終了 during a run asks first: No lets the run go on, Yes stops it and then exits.
    void EndCommandDuringARunAsksWhetherToStop() {
        StoppableRun run(3);
        WindowFixture& f = run.f;
        f.Click("Exec");
        QTRY_VERIFY(run.pausing->Paused());
        f.dialogs.yesNoAnswers = {false};
        f.Click("EndCommnad");
        QCOMPARE(f.dialogs.questions.size(), 2); // the first child page's, then 終了's
        QVERIFY(f.dialogs.questions[1].contains(QStringLiteral("中止して終了")));
        QVERIFY(f.window.Running());
        QVERIFY(!f.shell.calls.contains(QStringLiteral("ExitCommand")));

        f.dialogs.yesNoAnswers = {true};
        f.Click("EndCommnad");
        run.pausing->GoOn();
        QVERIFY(f.WaitForRun());
        QCOMPARE(ReadBytes(run.main), std::string("old main"));
        QCOMPARE(f.dialogs.warnings.size(), 1);
        QCOMPARE(f.shell.calls.count(QStringLiteral("ExitCommand")), 1);
    }

    // A run that waits for another to let go of the output folder stops waiting when stopped,
    // and writes nothing.
    void ARunWaitingForItsFolderCanBeStopped() {
        TempFolder folder;
        std::string input = folder / "a.txt";
        WriteCp932Lines(input, {"one line"});
        quorvane::engine::OutputFolderLock otherRun;
        QCOMPARE(otherRun.TryTake(folder.path().string()), 0);
        WindowFixture f;
        f.Type("FileName", Q(input));
        f.Type("OutFile", Q(folder / "a.htm"));
        f.window.RunExec();
        QTRY_COMPARE(f.Find<QProgressBar>("ProgressBar1")->text(),
                     QStringLiteral("別の変換が終わるのを待っています"));
        f.Click("CancelRun");
        QVERIFY(f.WaitForRun());
        QVERIFY(f.dialogs.errors.isEmpty());
        QCOMPARE(f.dialogs.warnings.size(), 1);
        QVERIFY2(f.dialogs.warnings[0].contains(QStringLiteral("中止しました")),
                 qPrintable(f.dialogs.warnings[0]));
        QVERIFY(!QFile::exists(Q(folder / "a.htm")));
        QVERIFY(f.Find("Exec")->isVisibleTo(&f.window));
    }
};

QTEST_MAIN(RunStopTest)
#include "run_stop_test.moc"
