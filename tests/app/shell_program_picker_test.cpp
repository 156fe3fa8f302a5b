// The editor pickers' first choice lists the programs in a folder, not files named "*.exe".
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "ui/qt_dialog_service.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace quorvane;

namespace {

// The names a file dialog's list shows once its folder has been read.
QStringList ListedNames(QFileDialog& dialog) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (list == nullptr)
        return {QStringLiteral("<no file list>")};
    QStringList names;
    QElapsedTimer clock;
    clock.start();
    // The folder is read in the background; wait until the listing stops changing.
    int stableRounds = 0;
    while (clock.elapsed() < 30000 && stableRounds < 5) { // a loaded machine reads slowly
        QTest::qWait(20);
        QStringList now;
        QAbstractItemModel* shown = list->model();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < shown->rowCount(root); ++row)
            now.append(shown->index(row, 0, root).data().toString());
        now.sort();
        stableRounds = (!now.isEmpty() && now == names) ? stableRounds + 1 : 0;
        names = now;
    }
    return names;
}

} // namespace

class ShellProgramPickerTest : public QObject {
    Q_OBJECT

private slots:
    void FirstChoiceListsPrograms() {
        quorvane::testing::TempFolder folder;
        for (const char* name : {"editor", "notes.txt", "Tool.EXE"})
            quorvane::testing::WriteBytes(folder / name, "x");
        ::chmod((folder / "editor").c_str(), 0755);
        std::filesystem::create_directory(folder.path() / "tools");
        const QString path = QString::fromStdString(folder.path().string());

        QStringList programs;
        QStringList everyFile;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialog->setDirectory(path);
            programs = ListedNames(*dialog);
            // The user picks the second choice, as from the keyboard.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            everyFile = ListedNames(*dialog);
            dialog->reject();
        });
        ui::QtDialogService dialogs;
        const QStringList chosen = dialogs.OpenFileDialog(
            nullptr,
            {QStringLiteral("テキストエディタの指定"),
             QStringLiteral("EXE ﾌｧｲﾙ(*.EXE)|*.exe|すべてのﾌｧｲﾙ (*.*)|*.*"), 2627604, 100});

        QVERIFY(chosen.isEmpty());
        QCOMPARE(programs, (QStringList{"editor", "tools"}));
        QCOMPARE(everyFile, (QStringList{"Tool.EXE", "editor", "notes.txt", "tools"}));
    }
};

QTEST_MAIN(ShellProgramPickerTest)
#include "shell_program_picker_test.moc"
