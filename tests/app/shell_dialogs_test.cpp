// The environment settings dialog, the About box, the splash and the placing of dialogs.
#include "app/boot_form.h"
#include "app/config_dialog.h"
#include "app/version_form.h"
#include "app/window_placement.h"
#include "settings/environment_settings.h"
#include "settings/profile_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/help_context.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace quorvane;
using quorvane::testing::ScopedConfigHome;
using quorvane::testing::ScriptedDialogs;

namespace {

// The settings file lives in a Quorvane folder under the scoped config home; every test reads and
// writes it through this path.
std::string SettingsFile(const ScopedConfigHome& home) {
    return (home.path() / "Quorvane" / "Quorvane.INI").string();
}

// Creates the folder first, then writes the lines in CP932.
void WriteSettings(const ScopedConfigHome& home, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(home.path() / "Quorvane");
    quorvane::testing::WriteCp932Lines(SettingsFile(home), lines);
}

// Reads a key of the Settings section. "<missing>" lets an absent key be told apart from an empty
// value, and 1024 bounds the length read.
QString Value(const ScopedConfigHome& home, const char* key) {
    return QString::fromStdString(
        settings::GetPrivateProfileStringA("Settings", key, "<missing>", 1024, SettingsFile(home)));
}

// Stops the whole run with the control's name instead of returning null, so a renamed control is
// reported at once.
template <typename T> T* Control(QWidget& dialog, const char* name) {
    T* control = dialog.findChild<T*>(QLatin1String(name));
    if (control == nullptr)
        qFatal("no control %s", name);
    return control;
}

// The controls that take the focus with Tab, in the order Tab visits them.
QStringList TabChain(QWidget& dialog, QWidget* first) {
    // Walks nextInFocusChain from first, keeping only enabled widgets that accept Tab. It ends
    // when the chain comes back to first or reaches the dialog itself.
    QStringList names;
    QWidget* widget = first;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isEnabled())
            names.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != first && widget != &dialog);
    return names;
}

} // namespace

class ShellDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // With an empty config home, the dialog opens with blank boxes.
    void ConfigShowsClearedBoxesWithoutASettingsFile() {
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        app::Config config(dialogs, nullptr);
        QVERIFY(Control<QLineEdit>(config, "TextEdit")->text().isEmpty());
        QVERIFY(Control<QLineEdit>(config, "HTMLEdit")->text().isEmpty());
        for (const char* box : {"AutoHTML", "HeadCheck", "FutCheck"})
            QVERIFY2(!Control<QCheckBox>(config, box)->isChecked(), box);
    }

    // Paths come back whole, however long; only a switch that reads as 1 is ticked.
    void ConfigLoadsTheSavedValues() {
        ScopedConfigHome home;
        // A path of more than 300 characters must load whole.
        const std::string longPath = "/opt/" + std::string(300, 'e') + "/editor";
        WriteSettings(home, {"[Settings]", "TextEdit=" + longPath, "HTMLEdit=/usr/bin/html editor",
                             "AutoHTML=1", "HeadCheck=1", "FutCheck=2"});
        ScriptedDialogs dialogs;
        app::Config config(dialogs, nullptr);
        QCOMPARE(Control<QLineEdit>(config, "TextEdit")->text(), QString::fromStdString(longPath));
        QCOMPARE(Control<QLineEdit>(config, "HTMLEdit")->text(),
                 QStringLiteral("/usr/bin/html editor"));
        QVERIFY(Control<QCheckBox>(config, "AutoHTML")->isChecked());
        QVERIFY(Control<QCheckBox>(config, "HeadCheck")->isChecked());
        QVERIFY(!Control<QCheckBox>(config, "FutCheck")->isChecked());
    }

    // Each row sets the text editor path and HeadCheck, presses OK, and lists the five stored
    // values in the order of the keys below.
    void ConfigOkWritesAllFiveKeys_data() {
        QTest::addColumn<QString>("textEditor");
        QTest::addColumn<bool>("tickHead");
        QTest::addColumn<QStringList>(
            "expected"); // TextEdit, HTMLEdit, AutoHTML, HeadCheck, FutCheck
        QTest::newRow("nothing changed")
            << QString() << false << QStringList{"", "", "0", "0", "0"};
        QTest::newRow("editor typed, header kept")
            << QStringLiteral("/usr/bin/my editor") << true
            << QStringList{"/usr/bin/my editor", "", "0", "1", "0"};
        // The pasted CR LF pair comes back as a single space in the stored path.
        QTest::newRow("line break pasted into the path: a blank")
            << QStringLiteral("/usr/bin/my\r\neditor") << false
            << QStringList{"/usr/bin/my editor", "", "0", "0", "0"};
    }
    void ConfigOkWritesAllFiveKeys() {
        QFETCH(QString, textEditor);
        QFETCH(bool, tickHead);
        QFETCH(QStringList, expected);
        ScopedConfigHome home;
        // Keys the dialog does not own, in Settings and in another section, must survive its
        // write.
        WriteSettings(home, {"[Settings]", "Left=150", "[Head]", "Font=Gothic"});
        ScriptedDialogs dialogs;
        app::Config config(dialogs, nullptr);
        config.show();
        Control<QLineEdit>(config, "TextEdit")->setText(textEditor);
        Control<QCheckBox>(config, "HeadCheck")->setChecked(tickHead);
        // Command1 is OK: the dialog must close as accepted, and Left and Head's Font must still
        // read back unchanged.
        Control<QPushButton>(config, "Command1")->click();

        QVERIFY(!config.isVisible());
        QCOMPARE(config.result(), int(QDialog::Accepted));
        const char* keys[] = {"TextEdit", "HTMLEdit", "AutoHTML", "HeadCheck", "FutCheck"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Value(home, keys[i]), expected[i]);
        QCOMPARE(Value(home, "Left"), QStringLiteral("150"));
        QCOMPARE(settings::GetPrivateProfileStringA("Head", "Font", "", 80, SettingsFile(home)),
                 std::string("Gothic"));
        QVERIFY(dialogs.errors.isEmpty());
    }

    void ConfigClosedWithoutOkWritesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
        QTest::newRow("Esc") << QStringLiteral("Esc");
        QTest::newRow("close box") << QStringLiteral("close box");
    }
    // However the dialog closes without OK, the file must be byte for byte what it was, and a new
    // dialog must read the old values.
    void ConfigClosedWithoutOkWritesNothing() {
        QFETCH(QString, how);
        ScopedConfigHome home;
        WriteSettings(home, {"[Settings]", "TextEdit=/usr/bin/vi"});
        const std::string before = quorvane::testing::ReadBytes(SettingsFile(home));
        ScriptedDialogs dialogs;
        // The next file dialog answers with this path, so TextSel changes the box before the
        // dialog is closed.
        dialogs.openAnswers.push_back({QStringLiteral("/usr/bin/emacs")});
        app::Config config(dialogs, nullptr);
        config.show();
        QVERIFY(QTest::qWaitForWindowExposed(&config));
        Control<QPushButton>(config, "TextSel")->click();
        Control<QCheckBox>(config, "AutoHTML")->setChecked(true);
        // Confirms the edits took hold, so the unchanged file afterwards shows they were dropped,
        // not never made.
        QCOMPARE(Control<QLineEdit>(config, "TextEdit")->text(), QStringLiteral("/usr/bin/emacs"));

        if (how == QLatin1String("Cancel"))
            Control<QPushButton>(config, "Command2")->click();
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(&config, Qt::Key_Escape);
        else
            config.close();

        QVERIFY(!config.isVisible());
        QCOMPARE(quorvane::testing::ReadBytes(SettingsFile(home)), before);
        app::Config reopened(dialogs, nullptr);
        QCOMPARE(Control<QLineEdit>(reopened, "TextEdit")->text(), QStringLiteral("/usr/bin/vi"));
        QVERIFY(!Control<QCheckBox>(reopened, "AutoHTML")->isChecked());
    }

    // Both pickers send the same file request and differ only in title and box. An empty answer
    // stands for a cancelled file dialog and keeps the old value.
    void ConfigPickersAskForAProgram_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("expected");
        const QString chosen = QStringLiteral("/home/a/my tools/edit");
        QTest::newRow("text editor chosen")
            << "TextSel"
            << "TextEdit" << QStringLiteral("テキストエディタの指定") << QStringList{chosen}
            << chosen;
        QTest::newRow("HTML editor chosen")
            << "HTMLSel"
            << "HTMLEdit" << QStringLiteral("HTMLエディタの指定") << QStringList{chosen} << chosen;
        QTest::newRow("cancelled keeps the box")
            << "HTMLSel"
            << "HTMLEdit" << QStringLiteral("HTMLエディタの指定") << QStringList{}
            << QStringLiteral("/usr/bin/old");
    }
    void ConfigPickersAskForAProgram() {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, title);
        QFETCH(QStringList, answer);
        QFETCH(QString, expected);
        ScopedConfigHome home;
        WriteSettings(home, {"[Settings]", "TextEdit=/usr/bin/old", "HTMLEdit=/usr/bin/old"});
        ScriptedDialogs dialogs;
        dialogs.openAnswers.push_back(answer);
        app::Config config(dialogs, nullptr);
        Control<QPushButton>(config, qPrintable(button))->click();

        // Each click makes exactly one open request, not a save request.
        QCOMPARE(dialogs.fileRequests.size(), 1u);
        QVERIFY(!dialogs.fileRequests[0].save);
        const ui::FileDialogRequest& request = dialogs.fileRequests[0].request;
        QCOMPARE(request.title, title);
        QCOMPARE(request.filter, QStringLiteral("EXE ﾌｧｲﾙ(*.EXE)|*.exe|すべてのﾌｧｲﾙ (*.*)|*.*"));
        // The options and help topic are compared as fixed values; topic 100 is the one the help
        // test maps to textfile.html.
        QCOMPARE(request.options, 2627604u);
        QCOMPARE(request.helpContext, 100);
        QCOMPARE(Control<QLineEdit>(config, qPrintable(box))->text(), expected);
    }

    // A confirmed dialog whose values could not be stored says so, naming the file and the
    // reason, and closes all the same.
    void ConfigReportsAFailedWrite() {
        ScopedConfigHome home;
        // A plain file where the settings folder belongs makes the write fail with ENOTDIR.
        quorvane::testing::WriteBytes((home.path() / "Quorvane").string(), "not a folder");
        ScriptedDialogs dialogs;
        app::Config config(dialogs, nullptr);
        config.show();
        Control<QLineEdit>(config, "TextEdit")->setText(QStringLiteral("/usr/bin/vi"));
        Control<QPushButton>(config, "Command1")->click();

        QVERIFY(!config.isVisible());
        QCOMPARE(dialogs.errors.size(), 1);
        const QString& message = dialogs.errors.constFirst();
        // The message must name the settings path and carry the system's text for ENOTDIR.
        QVERIFY2(message.contains(QString::fromStdString(SettingsFile(home))), qPrintable(message));
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))),
                 qPrintable(message));
        QVERIFY(message.startsWith(QStringLiteral("環境設定を保存できませんでした。")));
        // The blocking file is left as it was.
        QCOMPARE(quorvane::testing::ReadBytes((home.path() / "Quorvane").string()),
                 std::string("not a folder"));
    }

    void ConfigOpensInTextEditAndTabsInItsOrder() {
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        app::Config config(dialogs, nullptr);
        config.show();
        // Waiting for activation makes focusWidget reflect where the dialog put the focus.
        QVERIFY(QTest::qWaitForWindowActive(&config));
        QCOMPARE(config.focusWidget(), Control<QWidget>(config, "TextEdit"));
        // OK and Cancel come before the three check boxes in the Tab order.
        QCOMPARE(TabChain(config, Control<QWidget>(config, "TextEdit")),
                 (QStringList{"TextEdit", "TextSel", "HTMLEdit", "HTMLSel", "Command1", "Command2",
                              "AutoHTML", "HeadCheck", "FutCheck"}));
    }

    // F1 opens the topic that the focused control carries.
    void HelpTopicsOfTheDialogs() {
        ScopedConfigHome home;
        ScriptedDialogs dialogs;
        app::Config config(dialogs, nullptr);
        const QStringList controls{"TextEdit",  "TextSel",  "HTMLEdit", "HTMLSel", "AutoHTML",
                                   "HeadCheck", "FutCheck", "Command1", "Command2"};
        // Every control of the settings dialog carries topic 1000, and the About box's button
        // carries 800.
        for (const QString& name : controls)
            QCOMPARE(ui::HelpContextOf(Control<QWidget>(config, qPrintable(name))), 1000);
        app::VersionForm about(nullptr);
        QCOMPARE(ui::HelpContextOf(Control<QWidget>(about, "ExitCommand")), 800);
    }

    void AboutShowsNameAndVersion() {
        app::VersionForm about(nullptr);
        QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(Control<QLabel>(about, "Label1")->text(), QStringLiteral("Quorvane"));
        QCOMPARE(Control<QLabel>(about, "Version")->text(), QStringLiteral("Version 1.21"));
        QVERIFY(!Control<QLabel>(about, "Picture1")->pixmap().isNull());
        // Neither a close button nor a system menu is requested in the window flags.
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    }

    // OK and Enter close the box, Esc does not; a close box that a window manager shows all the
    // same (or its close command) closes it as OK does.
    void AboutClosesLikeOk_data() {
        QTest::addColumn<int>("key"); // 0: a click on OK, -1: the frame's close box
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("click on OK") << 0 << true;
        QTest::newRow("frame's close box") << -1 << true;
    }
    void AboutClosesLikeOk() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        app::VersionForm about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        // Keys go to the focused widget, as a real key press would; close() returns whether the
        // close was accepted.
        if (key == 0)
            QTest::mouseClick(Control<QPushButton>(about, "ExitCommand"), Qt::LeftButton);
        else if (key < 0)
            QVERIFY(about.close());
        else
            QTest::keyClick(about.focusWidget(), Qt::Key(key));
        // Esc leaves the box shown; the other three ways close it with the Accepted result.
        QCOMPARE(about.isVisible(), !closes);
        if (closes)
            QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // The dialogs open over the main window wherever it stands, also partly off the screen.
    void DialogsAreCentredOverTheMainWindow_data() {
        QTest::addColumn<QPoint>("mainWindowAt");
        QTest::newRow("on the screen") << QPoint(300, 200);
        // A negative position puts part of the window off the screen, and the dialogs must still
        // centre over it.
        QTest::newRow("partly off the screen") << QPoint(-200, -100);
    }
    void DialogsAreCentredOverTheMainWindow() {
        QFETCH(QPoint, mainWindowAt);
        ScopedConfigHome home;
        QWidget mainWindow;
        mainWindow.setFixedSize(497, 376);
        mainWindow.move(mainWindowAt);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        ScriptedDialogs dialogs;
        // Both dialogs take the main window as their parent.
        std::unique_ptr<QDialog> shown[] = {std::make_unique<app::Config>(dialogs, &mainWindow),
                                            std::make_unique<app::VersionForm>(&mainWindow)};
        for (auto& dialog : shown) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            const QPoint offset =
                dialog->frameGeometry().center() - mainWindow.frameGeometry().center();
            // The centres may differ by at most 2 pixels, x and y summed, allowing for halves
            // dropped on odd sizes.
            QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 is off by %2, %3")
                                                                   .arg(dialog->objectName())
                                                                   .arg(offset.x())
                                                                   .arg(offset.y())));
        }
    }

    void SplashStandsAtTheSavedWindowPosition_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QPoint>("expected");
        // Expected positions are the saved values divided by 15: 1500 / 15 = 100, 3015 / 15 = 201
        // and -30 / 15 = -2. A value that is not a number gives 0, as a missing file does.
        QTest::newRow("no settings file") << QStringList{} << QPoint(0, 0);
        QTest::newRow("saved position")
            << QStringList{"[Settings]", "Left=1500", "Top=3015"} << QPoint(100, 201);
        QTest::newRow("not numbers")
            << QStringList{"[Settings]", "Left=x", "Top=-30"} << QPoint(0, -2);
    }
    void SplashStandsAtTheSavedWindowPosition() {
        QFETCH(QStringList, lines);
        QFETCH(QPoint, expected);
        ScopedConfigHome home;
        if (!lines.isEmpty()) {
            std::vector<std::string> file;
            for (const QString& line : lines)
                file.push_back(line.toStdString());
            WriteSettings(home, file);
        }
        app::BootForm splash;
        QCOMPARE(splash.pos(), expected);
    }

    void SplashLooksTheWay() {
        ScopedConfigHome home;
        app::BootForm splash;
        // A frameless splash window, 329 by 67, on a light cyan background, with a bold dark blue
        // title.
        QCOMPARE(splash.size(), QSize(329, 67));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash.windowType(), Qt::SplashScreen);
        QCOMPARE(splash.palette().color(QPalette::Window), QColor(192, 255, 255));
        QCOMPARE(Control<QLabel>(splash, "Label1")->text(), QStringLiteral("Quorvane"));
        QCOMPARE(Control<QLabel>(splash, "Label1")->palette().color(QPalette::WindowText),
                 QColor(0, 0, 128));
        QVERIFY(Control<QLabel>(splash, "Label1")->font().bold());
        QCOMPARE(Control<QLabel>(splash, "Label2")->text(), QStringLiteral("Version"));
        QCOMPARE(Control<QLabel>(splash, "VersionLabel")->text(), QStringLiteral("1.21"));
        QVERIFY(!Control<QLabel>(splash, "Picture1")->pixmap().isNull());
    }

    // The splash is the program's pacemaker: ready after its second, and not a moment before.
    void SplashIsReadyAfterOneSecond() {
        ScopedConfigHome home;
        QElapsedTimer clock;
        clock.start();
        app::BootForm splash;
        splash.show();
        qint64 readyAfter = -1;
        // Records the time of the first Ticked signal only; later ticks leave it unchanged.
        connect(&splash, &app::BootForm::Ticked, this, [&] {
            if (readyAfter < 0)
                readyAfter = clock.elapsed();
        });
        // The splash must not be ready straight after it is built.
        QVERIFY(!splash.BootReady());
        QTRY_VERIFY_WITH_TIMEOUT(splash.BootReady(), 30000); // however loaded the machine
        // The first tick must come at least 1000 ms after the clock started, which was before the
        // splash was built.
        QVERIFY2(readyAfter >= 1000, qPrintable(QString::number(readyAfter)));
    }
};

QTEST_MAIN(ShellDialogsTest)
#include "shell_dialogs_test.moc"
