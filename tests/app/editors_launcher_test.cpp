// The outside editors: a named editor started without a shell, the settings read afresh, an
// editor that cannot be started, and what each outcome of the association lookup shows.

#include "app/editors/editor_launcher.h"
#include "settings/environment_settings.h"
#include "settings/profile_file.h"
#include "tests/app/editors_recorder_script.h"
#include "tests/app/editors_scripted_associations.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/scripted_dialogs.h"

#include <QFile>
#include <QTest>

using namespace quorvane;
using quorvane::testing::RecorderScript;
using quorvane::testing::ScopedConfigHome;
using quorvane::testing::ScriptedAssociations;
using quorvane::testing::ScriptedDialogs;
using quorvane::testing::TempFolder;

namespace {

// Selects which launcher entry point and which settings key a case uses.
enum class Editor { Text, HTML };

// Joins `name` to the folder's path with a slash, blanks and all.
QString In(const TempFolder& folder, const QString& name) {
    return QString::fromStdString(folder.path().string()) + QLatin1Char('/') + name;
}

// Names `editor` for the kind under test and a program that does not exist for the other, so
// that a launch through the wrong key shows an error.
void NameEditor(Editor kind, const QString& editor) {
    const std::string missing = "/nonexistent/other-editor";
    settings::EnvironmentSettings environment;
    environment.TextEdit = kind == Editor::Text ? editor.toStdString() : missing;
    environment.HTMLEdit = kind == Editor::HTML ? editor.toStdString() : missing;
    // A failing QVERIFY here records the failure but returns only from this helper, so the calling
    // test goes on.
    QVERIFY(settings::WriteEnvironmentSettings(environment));
}

void Start(app::EditorLauncher& editors, Editor kind, const QString& path) {
    if (kind == Editor::Text)
        editors.StartTextEditor(path);
    else
        editors.StartHTMLEditor(path);
}

// Gives an empty array when the settings file cannot be opened, so an absent file compares equal
// before and after.
QByteArray SettingsFileBytes() {
    QFile file(
        QString::fromStdString(settings::ResolveProfilePath(settings::kSettingsFileName).string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Q_DECLARE_METATYPE(Editor)

class EditorLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void namedEditorGetsTheFileAsOneArgument_data() {
        QTest::addColumn<Editor>("kind");
        QTest::addColumn<QString>("scriptFolder");
        // The script's path is put in with QString::arg before the setting is written.
        QTest::addColumn<QString>("setting"); // %1 stands for the script's path
        QTest::addColumn<QString>("file");    // inside the temporary folder; empty for none
        QTest::addColumn<QStringList>("leadingArguments");

        // If a shell ran the command, the semicolon, the substitution, the quotes or the wildcard
        // would change the arguments; the path must arrive unchanged as one argument.
        QTest::newRow("path with blanks and shell characters")
            << Editor::Text << "bin"
            << "%1"
            << "my notes; $(true) 'q' *.txt" << QStringList{};
        QTest::newRow("editor whose path holds blanks") << Editor::HTML << "my editors"
                                                        << "%1"
                                                        << "index page.htm" << QStringList{};
        // The single-quoted words become one argument, placed before the file's path.
        QTest::newRow("command line with leading arguments")
            << Editor::HTML << "bin"
            << "%1 --new-window 'two words'"
            << "a b.htm" << QStringList{"--new-window", "two words"};
        // The program's path holds a blank (the folder is named "my editors") and is quoted in the
        // setting; the quotes are not part of the program's name.
        QTest::newRow("command line with a quoted program") << Editor::Text << "my editors"
                                                            << "'%1' -n"
                                                            << "mail.WML" << QStringList{"-n"};
        // With no file, the expected arguments are only the leading ones, here none.
        QTest::newRow("empty box opens the editor without a file") << Editor::Text << "bin"
                                                                   << "%1"
                                                                   << "" << QStringList{};
    }

    void namedEditorGetsTheFileAsOneArgument() {
        QFETCH(Editor, kind);
        QFETCH(QString, scriptFolder);
        QFETCH(QString, setting);
        QFETCH(QString, file);
        QFETCH(QStringList, leadingArguments);
        // Each case starts from its own configuration home, so the settings written by NameEditor
        // do not carry over to other cases.
        ScopedConfigHome configHome;
        TempFolder folder;
        RecorderScript editor(In(folder, scriptFolder + "/edit"), In(folder, "record"));
        NameEditor(kind, setting.arg(editor.path()));
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        app::EditorLauncher editors(dialogs, nullptr, associations);

        // An empty file name gives an empty path, not the folder's path.
        QString path = file.isEmpty() ? QString() : In(folder, file);
        Start(editors, kind, path);

        QCOMPARE(dialogs.errors, QStringList{});
        // A named editor must be started directly; the desktop lookup must not be asked.
        QCOMPARE(associations.opened, QStringList{});
        // The expected arguments are the leading ones followed by the path, when there is one.
        QStringList expected = leadingArguments;
        if (!path.isEmpty())
            expected.append(path);
        QCOMPARE(editor.TakeArguments(), expected);
    }

    // The environment dialog's OK holds from the next call on, and an emptied box hands the
    // file to the desktop's associated program.
    void settingsAreReadAfreshOnEveryCall() {
        ScopedConfigHome configHome;
        TempFolder folder;
        RecorderScript first(In(folder, "first/edit"), In(folder, "first.record"));
        RecorderScript second(In(folder, "second/edit"), In(folder, "second.record"));
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        app::EditorLauncher editors(dialogs, nullptr, associations);
        QString page = In(folder, "log.htm");

        NameEditor(Editor::HTML, first.path());
        editors.StartHTMLEditor(page);
        QCOMPARE(first.TakeArguments(), QStringList{page});

        NameEditor(Editor::HTML, second.path());
        editors.StartHTMLEditor(page);
        QCOMPARE(second.TakeArguments(), QStringList{page});

        // An empty setting names no editor, so the third call falls back to the desktop's
        // associated program without an error.
        NameEditor(Editor::HTML, QString());
        editors.StartHTMLEditor(page);
        QCOMPARE(associations.opened, QStringList{page});
        QCOMPARE(dialogs.errors, QStringList{});
    }

    void editorThatCannotStartIsReported_data() {
        QTest::addColumn<QString>("setting"); // <folder> stands for the temporary folder

        QTest::newRow("missing program") << "<folder>/no such editor";
        // notes.txt is created empty below, so this row names a file that exists but is not a
        // program.
        QTest::newRow("file that is not a program") << "<folder>/notes.txt";
        QTest::newRow("command line of a missing program") << "missing-editor-9271 --new-window";
        // The unbalanced quote leaves a command line that cannot be split into arguments.
        QTest::newRow("command line with an open quote") << "<folder>/edit 'a.txt";
    }

    void editorThatCannotStartIsReported() {
        QFETCH(QString, setting);
        ScopedConfigHome configHome;
        TempFolder folder;
        // Only the first placeholder matters: each row holds at most one.
        setting.replace("<folder>", QString::fromStdString(folder.path().string()));
        QFile notes(In(folder, "notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        NameEditor(Editor::Text, setting);
        QByteArray settingsBefore = SettingsFileBytes();
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        app::EditorLauncher editors(dialogs, nullptr, associations);

        editors.StartTextEditor(In(folder, "a.txt"));

        QCOMPARE(dialogs.errors.size(), 1);
        // Only the start is compared: a fixed prefix, the setting as written, then an opening
        // parenthesis before a reason that is not compared. QVERIFY2 prints the actual message
        // when this check fails.
        QVERIFY2(dialogs.errors.first().startsWith("エディタを起動できません: " + setting + " ("),
                 qPrintable(dialogs.errors.first()));
        QCOMPARE(associations.opened, QStringList{});
        QCOMPARE(SettingsFileBytes(), settingsBefore);
    }

    void associationOutcomesShowTheirMessages_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("startFailure");
        QTest::addColumn<QStringList>("errors");

        // Codes 0, 2, 3 and 31 each show their own message, another failure code such as 5 shows
        // none, and 32 with no start failure means the program started.
        QTest::newRow("out of memory")
            << 0 << "" << QStringList{"メモリー不足により実行できません。"};
        QTest::newRow("missing file")
            << 2 << "" << QStringList{"関連付けされたファイルが見つかりませんでした。"};
        QTest::newRow("missing path")
            << 3 << "" << QStringList{"関連付けされたパスが見つかりません。"};
        QTest::newRow("no association")
            << 31 << "" << QStringList{"指定されたファイルに対する関連付けがありません。"};
        QTest::newRow("other failure code shows nothing") << 5 << "" << QStringList{};
        QTest::newRow("program started") << 32 << "" << QStringList{};
        // With code 32 and a start failure, the message names the program and gives the failure
        // text in parentheses.
        QTest::newRow("program that cannot start")
            << 32 << "Failed to execute child process"
            << QStringList{"関連付けされたプログラムを起動できません: Text Editor (Failed to "
                           "execute child process)"};
    }

    void associationOutcomesShowTheirMessages() {
        QFETCH(int, code);
        QFETCH(QString, startFailure);
        QFETCH(QStringList, errors);
        ScopedConfigHome configHome; // no settings file: no editor named
        ScriptedDialogs dialogs;
        ScriptedAssociations associations;
        // The answer holds the lookup's code, the program's name and the start failure, in that
        // order.
        associations.answer = {code, QStringLiteral("Text Editor"), startFailure};
        app::EditorLauncher editors(dialogs, nullptr, associations);

        // A path with a blank is used to check that it is handed to the lookup unchanged.
        editors.StartTextEditor(QStringLiteral("/mail/1996 10.WML"));

        // The lookup is asked on every row, whatever code it then returns.
        QCOMPARE(associations.opened, QStringList{"/mail/1996 10.WML"});
        QCOMPARE(dialogs.errors, errors);
    }
};

QTEST_MAIN(EditorLauncherTest)
#include "editors_launcher_test.moc"
