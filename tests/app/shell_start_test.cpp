// The start of the program, the exit command and the settings the window keeps between starts.
#include "app/file_arguments.h"
#include "app/help/help_viewer.h"
#include "app/shell.h"
#include "app/start_up.h"
#include "settings/environment_settings.h"
#include "settings/profile_file.h"
#include "settings/settings_file.h"
#include "tests/support/guarded_fifo.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>

using namespace quorvane;
using quorvane::settings::CheckField;
using quorvane::settings::ListField;
using quorvane::settings::TextField;
using quorvane::testing::ReadBytes;
using quorvane::testing::ScopedConfigHome;
using quorvane::testing::ScopedWorkingFolder;
using quorvane::testing::ScriptedDialogs;
using quorvane::testing::TempFolder;

namespace {

// Every test reads, writes and checks the settings file at this place under the scoped config
// home.
std::filesystem::path SettingsFile(const ScopedConfigHome& home) {
    return home.path() / "Quorvane" / "Quorvane.INI";
}

// The folder is created first because the helper writes only the file. The lines go out in CP932,
// the form the program reads as Shift_JIS.
void WriteSettings(const ScopedConfigHome& home, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(home.path() / "Quorvane");
    quorvane::testing::WriteCp932Lines(SettingsFile(home).string(), lines);
}

// Reads through the program's own profile reader. An absent key gives "<missing>", which fails any
// comparison with a saved value.
std::string Value(const ScopedConfigHome& home, const char* section, const char* key) {
    return settings::GetPrivateProfileStringA(section, key, "<missing>", 4096,
                                              SettingsFile(home).string());
}

// A main window with its shell, loaded from the settings file as at start.
struct OpenWindow {
    // Mirrors start-up: the shell is built with the help viewer and an end callback that counts
    // ends, then the window is attached and loaded from the settings file. The pending-input flag
    // is cleared after loading, so each test sets it itself.
    explicit OpenWindow(ScriptedDialogs& dialogs)
        : shell(dialogs, help, [this] { ++ends; }), window(dialogs, shell) {
        shell.AttachWindow(window);
        settings::LoadSettings(window);
        window.SetInputPending(false);
        window.show();
    }

    // Members are initialised in declaration order, so help and ends must come before shell, which
    // takes both, and window after shell, which it is built from.
    app::HelpViewer help;
    int ends = 0; // how often the program was told to end
    app::Shell shell;
    ui::MainWindow window;
};

// Makes every write of more than a few bytes fail for the object's life, as a full disk would;
// it stops root too, unlike a read-only folder.
class ScopedFileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write over the limit fails with EFBIG instead of killing the
    // test process. Only the soft limit drops to 16 bytes; the hard limit stays as saved, so the
    // destructor can raise it again.
    ScopedFileSizeLimit() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The old limit goes back before the signal's default action, so no write in between can hit
    // the small limit with the signal no longer ignored.
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit saved_{};
};

// When no push button has that object name, QVERIFY2 records a failure for the running test and
// returns before any click.
void ClickButton(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button != nullptr, name);
    button->click();
}

} // namespace

// Each test makes its own ScopedConfigHome, so the settings files one test writes never reach
// another. ScriptedDialogs catches every error and question instead of showing it.
class ShellStartTest : public QObject {
    Q_OBJECT

private slots:
    // The splash paces the start: the window is loaded only after the splash's second, and
    // the splash goes only once the window has loaded, just before the window shows.
    void StartShowsTheSplashUntilTheWindowHasLoaded() {
        ScopedConfigHome home;
        // The settings give the window's Left and Top, which the test expects back as the window's
        // position. It also gives a separator text, whose presence proves the window loaded before
        // the splash went.
        WriteSettings(
            home, {"[Settings]", "Left=1500", "Top=3000", "[TextFile]", "FileSepText=<HR SIZE=3>"});
        ScriptedDialogs dialogs;
        app::HelpViewer help;
        app::StartUp startUp(dialogs, help, [] {});
        QElapsedTimer clock;
        clock.start();
        startUp.Begin();

        // Right after Begin the splash is up at (100, 200), and no window exists yet.
        QVERIFY(startUp.Splash() != nullptr && startUp.Splash()->isVisible());
        QCOMPARE(startUp.Splash()->pos(), QPoint(100, 200));
        QVERIFY(startUp.Window() == nullptr);

        // Records the moment the splash is destroyed. The starting values fail the checks if the
        // handler never runs: after stays -1, below 1000, and windowShown stays true.
        struct {
            qint64 after = -1;
            bool loaded = false;
            bool windowShown = true;
        } splashGone;
        // At destruction the window must already hold the file's text and the version title with
        // no pending input, yet must not be visible.
        connect(startUp.Splash(), &QObject::destroyed, this, [&] {
            splashGone.after = clock.elapsed();
            ui::MainWindow* window = startUp.Window();
            splashGone.loaded = window != nullptr &&
                                window->Text(TextField::FileSepText) == "<HR SIZE=3>" &&
                                window->windowTitle() == QStringLiteral("Quorvane Version 1.21") &&
                                !window->InputPending();
            splashGone.windowShown = window != nullptr && window->isVisible();
        });
        // wait returns true once WindowShown is emitted, or false after 30 seconds.
        QSignalSpy shown(&startUp, &app::StartUp::WindowShown);
        QVERIFY(shown.wait(30000)); // only a guard against waiting for ever

        // The splash lasts at least a full second, measured from just before Begin.
        QVERIFY2(splashGone.after >= 1000, qPrintable(QString::number(splashGone.after)));
        QVERIFY(splashGone.loaded);
        QVERIFY(!splashGone.windowShown);
        QVERIFY(startUp.Splash() == nullptr);
        QVERIFY(startUp.Window()->isVisible());
        QCOMPARE(startUp.Window()->Position().Left, 1500.0);
        QCOMPARE(startUp.Window()->Position().Top, 3000.0);
    }

    // A settings file in UTF-8 with a byte order mark or in UTF-16 is read as what it holds;
    // the user is told once, at start, that it will be saved in Shift_JIS. A FIFO there holds
    // nothing up, and is not written over at exit.
    void StartTellsOfASettingsFileInAnotherForm_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("atStart");
        QTest::addColumn<QString>("atExit");
        // Shift_JIS has no snowman, so the CP932 row stores it as the reference &#9731;. The other
        // rows hold the character itself, and every non-FIFO row must load as "<HR>☃".
        const std::string cp932 = "[TextFile]\r\nFileSepText=<HR>&#9731;\r\n";
        const std::string utf8 = "[TextFile]\r\nFileSepText=<HR>☃\r\n";
        QTest::newRow("Shift_JIS")
            << QByteArray::fromStdString(cp932) << false << QString() << QString();
        // EF BB BF is the UTF-8 byte order mark.
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray::fromStdString("\xEF\xBB\xBF" + utf8) << false
            << QStringLiteral("(UTF-8 (BOM 付き))") << QString();
        // FF FE marks little-endian UTF-16 ahead of the text's bytes.
        QTest::newRow("UTF-16") << QByteArray::fromStdString(
                                       "\xFF\xFE" + quorvane::testing::Utf16Bytes(
                                                        u"[TextFile]\r\nFileSepText=<HR>☃\r\n"))
                                << false << QStringLiteral("(UTF-16)") << QString();
        // The FIFO row holds no bytes and gives no message at start. At exit the save is refused
        // with "(not a regular file)".
        QTest::newRow("a FIFO") << QByteArray() << true << QString()
                                << QStringLiteral("(not a regular file)");
    }
    void StartTellsOfASettingsFileInAnotherForm() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fifo);
        QFETCH(QString, atStart);
        QFETCH(QString, atExit);
        ScopedConfigHome home;
        std::filesystem::create_directories(home.path() / "Quorvane");
        const std::string path = SettingsFile(home).string();
        // The FIFO is made through a guard, and the last check requires that the guard never
        // reports a rescue.
        std::optional<quorvane::testing::GuardedFifo> guarded;
        if (fifo)
            guarded.emplace(path);
        else
            quorvane::testing::WriteBytes(path, bytes.toStdString());
        ScriptedDialogs dialogs;
        app::HelpViewer help;
        app::StartUp startUp(dialogs, help, [] {});
        startUp.Begin();
        QSignalSpy shown(&startUp, &app::StartUp::WindowShown);
        QVERIFY(shown.wait(30000)); // only a guard against waiting for ever

        const QString shownPath = QString::fromStdString(path);
        // An empty expected label means no message at all. Otherwise there must be exactly one,
        // naming the Shift_JIS form, the path and the detected form, and saying the file will be
        // rewritten.
        if (atStart.isEmpty()) {
            QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
        } else {
            QCOMPARE(dialogs.errors.size(), 1);
            const QString& message = dialogs.errors.constFirst();
            QVERIFY2(message.startsWith(
                         QStringLiteral("設定ファイルが想定の形式 (Shift_JIS) ではありません: ") +
                         shownPath + QLatin1Char(' ') + atStart),
                     qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("Shift_JIS の形式で書き直します")),
                     qPrintable(message));
        }
        // A FIFO gives nothing to load, so only real files are checked for the snowman text.
        if (!fifo)
            QCOMPARE(startUp.Window()->Text(TextField::FileSepText), std::string("<HR>☃"));
        // Clears the start-up message, so that only messages from the exit are counted below.
        dialogs.errors.clear();
        startUp.Window()->close();

        if (atExit.isEmpty()) {
            QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
            // After the exit save the file is in Shift_JIS, with the snowman written back as its
            // character reference.
            QVERIFY2(ReadBytes(path).starts_with("[TextFile]\r\nFileSepText=<HR>&#9731;\r\n"),
                     "saved in Shift_JIS");
        } else {
            QCOMPARE(dialogs.errors.size(), 1);
            QVERIFY2(dialogs.errors.constFirst().contains(shownPath + QLatin1Char(' ') + atExit),
                     qPrintable(dialogs.errors.constFirst()));
            // The refused save leaves the FIFO in place, not replaced by a regular file.
            QVERIFY(std::filesystem::is_fifo(path));
        }
        QVERIFY(!guarded || !guarded->Rescued());
    }

    // `quorvane FILE…`, as a file manager opens files with it: the files wait in the input list
    // under their absolute paths, and the exit question guards them.
    void FilesOnTheCommandLineFillTheInputList() {
        ScopedConfigHome home;
        TempFolder folder;
        ScopedWorkingFolder here(folder.path());
        const QString working = QDir::currentPath();
        // The first argument is the program's name and is dropped. Relative paths are made
        // absolute against the working folder, absolute ones are kept as given, and "c d.txt"
        // stays one file despite its space.
        const QStringList files =
            app::FileArguments({"quorvane", "mail/a.txt", "/srv/b.WML", "c d.txt"});
        QCOMPARE(files, (QStringList{working + "/mail/a.txt", "/srv/b.WML", working + "/c d.txt"}));

        ScriptedDialogs dialogs;
        app::HelpViewer help;
        app::StartUp startUp(
            dialogs, help, [] {}, files);
        // The spy exists before Begin, so an early WindowShown is still caught.
        QSignalSpy shown(&startUp, &app::StartUp::WindowShown);
        startUp.Begin();
        QVERIFY(shown.wait(30000)); // only a guard against waiting for ever
        ui::MainWindow& window = *startUp.Window();
        auto* fileList = window.findChild<QListWidget*>(QStringLiteral("FileList"));
        QStringList listed;
        for (int i = 0; i < fileList->count(); ++i)
            listed.append(fileList->item(i)->text());
        QCOMPARE(listed, files);
        // Files from the command line count as pending input, which is why the exit below asks
        // first.
        QVERIFY(window.InputPending());
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("FileAddCheck"))->isEnabled());

        // With files pending, the exit command asks once, and the window staying visible shows the
        // exit did not go ahead.
        ClickButton(window, "EndCommnad");
        QCOMPARE(dialogs.questions.size(), 1);
        QVERIFY(window.isVisible());
    }

    void ExitAsksOnlyAboutUnconvertedInput_data() {
        QTest::addColumn<bool>("inputPending");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("ends");
        // Rows: no pending input ends without a question; pending input with No keeps the window;
        // with Yes the program ends.
        QTest::newRow("nothing typed") << false << QList<bool>{} << true;
        QTest::newRow("typed, No") << true << QList<bool>{false} << false;
        QTest::newRow("typed, Yes") << true << QList<bool>{true} << true;
    }
    void ExitAsksOnlyAboutUnconvertedInput() {
        QFETCH(bool, inputPending);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, ends);
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        dialogs.yesNoAnswers.assign(answers.begin(), answers.end());
        OpenWindow open(dialogs);
        // A changed field that the settings file must hold whenever the exit goes ahead.
        open.window.SetText(TextField::FileSepText, "<HR SIZE=5>");
        open.window.SetInputPending(inputPending);
        ClickButton(open.window, "EndCommnad");

        // The number of questions must equal the number of queued answers: none without pending
        // input, one with it.
        QCOMPARE(dialogs.questions.size(), answers.size());
        if (!answers.isEmpty()) {
            QCOMPARE(dialogs.questions.constFirst(),
                     QStringLiteral("入力したデータが存在します。\r"
                                    "[実行]を行わないで終了してもよろしいですか？\r"
                                    "入力したデータは失われます。"));
            QVERIFY(dialogs.questionSounds[0] == ui::Sound::Exclamation);
        }
        QCOMPARE(open.window.isVisible(), !ends);
        QCOMPARE(open.ends, ends ? 1 : 0);
        // The fresh home starts with no settings file, so one exists afterwards only if the exit
        // saved it.
        QCOMPARE(std::filesystem::exists(SettingsFile(home)), ends);
        if (ends)
            QCOMPARE(Value(home, "TextFile", "FileSepText"), std::string("<HR SIZE=5>"));
        else
            QVERIFY(open.window.InputPending());
    }

    // A second press after No asks again.
    void ExitAsksAgainAfterNo() {
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        // The first press is answered No and the window stays; the second is answered Yes and the
        // program ends.
        dialogs.yesNoAnswers = {false, true};
        OpenWindow open(dialogs);
        open.window.SetInputPending(true);
        ClickButton(open.window, "EndCommnad");
        QVERIFY(open.window.isVisible());
        ClickButton(open.window, "EndCommnad");
        QCOMPARE(dialogs.questions.size(), 2);
        QVERIFY(!open.window.isVisible());
        QCOMPARE(open.ends, 1);
    }

    void ClosingByTheFrameSavesWithoutAsking() {
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        OpenWindow open(dialogs);
        open.window.SetInputPending(true);
        open.window.SetText(TextField::FileSepText, "<HR SIZE=7>");
        // Closing the window directly skips the question even with pending input, yet still saves
        // and ends the program once.
        QVERIFY(open.window.close());
        QVERIFY(dialogs.questions.isEmpty());
        QCOMPARE(open.ends, 1);
        QCOMPARE(Value(home, "TextFile", "FileSepText"), std::string("<HR SIZE=7>"));
    }

    // The window's commands open the shell's dialogs, modal over the window.
    void CommandsOpenTheirDialogs_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("About") << QStringLiteral("About") << QStringLiteral("VersionForm");
        // The command and dialog columns are object names, used as they stand.
        QTest::newRow("環境設定") << QStringLiteral("Command4") << QStringLiteral("Config");
    }
    void CommandsOpenTheirDialogs() {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        OpenWindow open(dialogs);
        QString opened;
        QWidget* owner = nullptr;
        // The click runs the dialog's modal loop, so this zero-delay timer fires inside it,
        // records the dialog's name and parent, and rejects it. If no modal dialog is open, opened
        // stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->objectName();
                owner = modal->parentWidget();
                modal->done(QDialog::Rejected);
            }
        });
        ClickButton(open.window, qPrintable(command));
        QCOMPARE(opened, dialog);
        QCOMPARE(owner, &open.window);
        QVERIFY(open.window.isVisible());
    }

    void HelpCommandOpensTheHelpWindow() {
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        OpenWindow open(dialogs);
        // Counts the visible top-level widgets; the help window must add exactly one.
        auto visibleWindows = [] {
            int count = 0;
            for (QWidget* widget : QApplication::topLevelWidgets())
                count += widget->isVisible() ? 1 : 0;
            return count;
        };
        const int before = visibleWindows();
        ClickButton(open.window, "OnHelp");
        // Polls, because the help window may appear only after the event loop runs.
        QTRY_COMPARE(visibleWindows(), before + 1);
        // The help window is not modal, so the main window stays usable.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // A settings file that cannot be written is told, naming the file and the reason; the old
    // file stays whole and the program still ends.
    void FailedSaveIsReported_data() {
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<int>("reason");
        // A plain file where the settings folder should be makes the save fail with ENOTDIR.
        QTest::newRow("settings folder is a plain file") << true << ENOTDIR;
        // A real settings file exists, and the 16-byte file size limit makes the write fail with
        // EFBIG.
        QTest::newRow("write cut short") << false << EFBIG;
    }
    void FailedSaveIsReported() {
        QFETCH(bool, folderIsAFile);
        QFETCH(int, reason);
        ScopedConfigHome home;
        const std::string settingsFolder = (home.path() / "Quorvane").string();
        if (folderIsAFile)
            quorvane::testing::WriteBytes(settingsFolder, "a file, not a folder");
        else
            WriteSettings(
                home, {"[Settings]", "Left=0", "Top=0", "[TextFile]", "FileSepText=<HR SIZE=1>"});
        // The bytes before the failed save, compared afterwards to show that the old file is
        // unchanged.
        const std::string old =
            ReadBytes(folderIsAFile ? settingsFolder : SettingsFile(home).string());
        ScriptedDialogs dialogs;
        OpenWindow open(dialogs);
        open.window.SetText(TextField::FileSepText, "<HR SIZE=2>");
        {
            // The limit covers only the close, so the setup writes above and the reads below are
            // not cut short.
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (!folderIsAFile)
                fullDisk.emplace();
            open.window.close();
        }

        QCOMPARE(dialogs.errors.size(), 1);
        const QString& message = dialogs.errors.constFirst();
        QVERIFY2(message.startsWith(QStringLiteral("設定を保存できませんでした。")),
                 qPrintable(message));
        // The message names the settings file's own path even when its folder is a plain file.
        QVERIFY2(message.contains(QString::fromStdString(SettingsFile(home).string())),
                 qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(reason))),
                 qPrintable(message));
        QCOMPARE(open.ends, 1);
        QCOMPARE(ReadBytes(folderIsAFile ? settingsFolder : SettingsFile(home).string()), old);
        // Exactly one entry remains in the folder, so the failed write left no other file beside
        // the settings file.
        if (!folderIsAFile)
            QCOMPARE(std::distance(std::filesystem::directory_iterator(settingsFolder),
                                   std::filesystem::directory_iterator()),
                     1);
    }

    // What the window holds at exit comes back at the next start through the real settings
    // file, the header only when the environment settings keep it.
    void SettingsComeBackAtTheNextStart_data() {
        QTest::addColumn<bool>("keepHeader");
        QTest::newRow("header kept") << true;
        QTest::newRow("header not kept") << false;
    }
    void SettingsComeBackAtTheNextStart() {
        QFETCH(bool, keepHeader);
        ScopedConfigHome home;
        // HeadCheck decides whether FontText survives the restart: kept as "IPAGothic", or read
        // back empty.
        settings::EnvironmentSettings environment;
        environment.HeadCheck = keepHeader;
        QVERIFY(settings::WriteEnvironmentSettings(environment));
        ScriptedDialogs dialogs;
        {
            OpenWindow first(dialogs);
            // A fresh home gives List1 three entries to begin with.
            QCOMPARE(first.window.ListEntries(ListField::List1).size(), 3u);
            first.window.SetText(TextField::FileSepText, "<HR SIZE=9>");
            first.window.SetCheck(CheckField::FileAddCheck, false);
            first.window.ClearList(ListField::List1);
            first.window.ClearList(ListField::List2);
            first.window.AppendListEntry(ListField::List1, "＊＊");
            first.window.AppendListEntry(ListField::List2, "<HR>");
            first.window.SetText(TextField::FontText, "IPAGothic");
            first.window.SetCheck(CheckField::SkipCheck, false);
            first.window.SetText(TextField::ChildFileName, "Page");
            first.window.close();
        }
        QVERIFY(std::filesystem::exists(SettingsFile(home)));
        // Loads from the same settings file, as the next start would.
        OpenWindow second(dialogs);
        QCOMPARE(second.window.Text(TextField::FileSepText), std::string("<HR SIZE=9>"));
        QVERIFY(!second.window.Check(CheckField::FileAddCheck));
        QCOMPARE(second.window.ListEntries(ListField::List1), std::vector<std::string>{"＊＊"});
        QCOMPARE(second.window.ListEntries(ListField::List2), std::vector<std::string>{"<HR>"});
        QCOMPARE(second.window.Text(TextField::FontText),
                 std::string(keepHeader ? "IPAGothic" : ""));
        QVERIFY(!second.window.Check(CheckField::SkipCheck));
        QCOMPARE(second.window.Text(TextField::ChildFileName), std::string("Page"));
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(ShellStartTest)
#include "shell_start_test.moc"
