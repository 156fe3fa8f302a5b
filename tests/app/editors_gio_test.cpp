// The desktop's associations through GIO, on a desktop of the test's own: one application, a
// recorder script, opens HTML pages; nothing opens anything else.

#include "app/editors/editor_launcher.h"
#include "app/editors/gio_file_associations.h"
#include "tests/app/editors_recorder_script.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdlib>

using namespace quorvane;
using quorvane::testing::RecorderScript;
using quorvane::testing::ScriptedDialogs;
using quorvane::testing::TempFolder;

namespace {

// Written into the desktop file's Name key, and expected back as the program the lookup reports.
constexpr char kRecorderName[] = "Quorvane Test Recorder";

// Parent folders are made first. A failed open or a short write stops the whole test process, so
// no check ever runs against a file that was not written.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The test's desktop under `root`: its data, system data and configuration folders, with the
// system's MIME database so that content types are known. GLib reads these folders once, so
// they are set before anything asks.
class TestDesktop {
public:
    // The recorder script lives at bin/record and records into `record`; the three setenv calls
    // overwrite any XDG values inherited from the environment that runs the test.
    explicit TestDesktop(const QString& root)
        : root_(root), recorder_(root + "/bin/record", root + "/record") {
        QDir().mkpath(root + "/system");
        QFile::link(QStringLiteral("/usr/share/mime"), root + "/system/mime");
        // Exec's %f hands over one file, and MimeType lists only text/html, so HTML is the only
        // type with an application.
        WriteFile(root + "/data/applications/quorvane-test-recorder.desktop",
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\n"
                                 "MimeType=text/html;\n")
                      .arg(QLatin1String(kRecorderName), recorder_.path())
                      .toUtf8());
        // Makes the recorder the default for text/html, so the lookup resolves to it without
        // choosing among candidates.
        WriteFile(root + "/config/mimeapps.list",
                  "[Default Applications]\ntext/html=quorvane-test-recorder.desktop\n");
        setenv("XDG_DATA_HOME", qPrintable(root + "/data"), 1);
        setenv("XDG_DATA_DIRS", qPrintable(root + "/system"), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
    }

    // Names may hold blanks; they are joined to the root unchanged.
    QString In(const QString& name) const { return root_ + QLatin1Char('/') + name; }
    const RecorderScript& recorder() const { return recorder_; }

private:
    QString root_;
    RecorderScript recorder_;
};

} // namespace

class GioAssociationsTest : public QObject {
    Q_OBJECT
public:
    explicit GioAssociationsTest(const TestDesktop& desktop) : desktop_(desktop) {}

private slots:
    void missingFileOrFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << "pages/no such page.htm" << app::kLookupFileNotFound;
        QTest::newRow("missing folder") << "no folder/page.htm" << app::kLookupPathNotFound;
        // An empty path is expected to report a missing file, not a missing folder.
        QTest::newRow("empty path") << "" << app::kLookupFileNotFound;
    }

    void missingFileOrFolder() {
        QFETCH(QString, name);
        QFETCH(int, code);
        // Writing index.htm makes the pages folder exist, so the missing-file row differs from the
        // missing-folder row only in whether the folder is there.
        WriteFile(desktop_.In("pages/index.htm"), "<HTML>\r\n");
        app::GioFileAssociations associations;

        // An empty name is passed as it is rather than joined to the root, which would name the
        // root folder itself.
        app::AssociationResult result =
            associations.OpenWithAssociatedProgram(name.isEmpty() ? name : desktop_.In(name));

        QCOMPARE(result.code, code);
    }

    void associatedProgramOpensTheFile() {
        QString page = desktop_.In("my pages/index page.htm");
        WriteFile(page, "<HTML>\r\n<HEAD>\r\n");
        app::GioFileAssociations associations;

        app::AssociationResult result = associations.OpenWithAssociatedProgram(page);

        QCOMPARE(result.code, app::kAssociationFound);
        QCOMPARE(result.program, QString::fromLatin1(kRecorderName));
        QCOMPARE(result.startFailure, QString());
        // The recorder received the full path as a single argument, even though it holds blanks.
        QCOMPARE(desktop_.recorder().TakeArguments(), QStringList{page});
    }

    void fileTypeWithoutAssociation() {
        QString picture = desktop_.In("picture.png");
        // The length is given because the content holds zero bytes, where the plain string
        // constructor would stop; only text/html has an application, so this type finds none.
        WriteFile(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        app::GioFileAssociations associations;

        QCOMPARE(associations.OpenWithAssociatedProgram(picture).code, app::kLookupNoAssociation);
    }

    // No editor is named (there is no settings file), so the launcher asks the desktop.
    void launcherOpensThroughTheDesktop() {
        QString page = desktop_.In("out/log.htm");
        WriteFile(page, "<HTML>\r\n");
        ScriptedDialogs dialogs;
        app::EditorLauncher editors(dialogs, nullptr);

        // The first call names a file that does not exist and should produce one error dialog; the
        // second should reach the recorder.
        editors.StartHTMLEditor(desktop_.In("out/not yet written.htm"));
        editors.StartHTMLEditor(page);

        QCOMPARE(dialogs.errors, QStringList{"関連付けされたファイルが見つかりませんでした。"});
        QCOMPARE(desktop_.recorder().TakeArguments(), QStringList{page});
    }

private:
    // Refers to main's desktop, which outlives the test object.
    const TestDesktop& desktop_;
};

int main(int argc, char** argv) {
    TempFolder root;
    // The desktop is set up before QApplication is made, so the XDG variables are in place before
    // anything reads them.
    TestDesktop desktop(QString::fromStdString(root.path().string()));
    QApplication application(argc, argv);
    GioAssociationsTest test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "editors_gio_test.moc"
