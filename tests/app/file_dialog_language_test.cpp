// The file dialogs on a desktop whose language is not Japanese (LANG=C): their columns, the
// names of the columns and what they show, are Japanese as the rest of the window is, and they
// still sort by what they show.

#include "app/desktop_language.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "ui/qt_dialog_service.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <cstdlib>
#include <functional>

using namespace quorvane;

namespace {

// Runs `act` on the file dialog's detail view once the dialog shows `rows` entries.
void WhenListed(int rows, std::function<void(QFileDialog&, QAbstractItemModel&)> act) {
    // Re-arms a 10 ms single shot each time, running inside the file dialog's own modal loop. It
    // waits until the active modal widget is a QFileDialog whose tree view named treeView lists at
    // least rows entries under its root, since the listing may fill in after the dialog shows.
    QTimer::singleShot(10, [rows, act = std::move(act)]() mutable {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (view == nullptr || view->model()->rowCount(view->rootIndex()) < rows) {
            WhenListed(rows, std::move(act));
            return;
        }
        act(*dialog, *view->model());
    });
}

// Collects one column's display text for every row under root, in the order the model holds them
// now.
QStringList Column(const QAbstractItemModel& model, const QModelIndex& root, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(root); ++row)
        texts.append(model.index(row, column, root).data().toString());
    return texts;
}

} // namespace

class FileDialogLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void ColumnsAreJapaneseAndSortByWhatTheyShow() {
        // The Japanese Qt translations must load for the headers and type names checked below to
        // be Japanese.
        QVERIFY(app::InstallQtJapanese(*QCoreApplication::instance()));
        testing::TempFolder folder;
        // Sizes 3, 500 and 2000 bytes make name order (large, middle, small) differ from size
        // order (small, middle, large). The sub folder adds a row of another type.
        testing::WriteBytes(folder / "small.txt", "abc");
        testing::WriteBytes(folder / "middle.txt", std::string(500, 'm'));
        testing::WriteBytes(folder / "large.txt", std::string(2000, 'l'));
        QVERIFY(QDir().mkdir(QString::fromStdString(folder / "sub")));
        // The request names no folder; the dialog is expected to list the working folder set here.
        testing::ScopedWorkingFolder here(folder.path());

        QStringList headers;
        QStringList names;
        QStringList sizes;
        QStringList types;
        QStringList dates;
        QStringList bySize;
        WhenListed(4, [&](QFileDialog& dialog, QAbstractItemModel& model) {
            auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            for (int column = 0; column < 4; ++column)
                headers.append(model.headerData(column, Qt::Horizontal).toString());
            // Sorts by name and waits briefly, so that the rows are read in a known order.
            view->sortByColumn(0, Qt::AscendingOrder);
            QTest::qWait(50);
            names = Column(model, view->rootIndex(), 0);
            sizes = Column(model, view->rootIndex(), 1);
            types = Column(model, view->rootIndex(), 2);
            dates = Column(model, view->rootIndex(), 3);
            view->sortByColumn(1, Qt::AscendingOrder);
            // After the name sort, small.txt is last; once the size sort takes effect, large.txt
            // is. Waiting for the last name to change detects the re-sort. If it never changes,
            // bySize stays empty and the comparison below fails.
            const bool sorted = QTest::qWaitFor(
                [&] { return Column(model, view->rootIndex(), 0).last() != names.last(); });
            bySize = sorted ? Column(model, view->rootIndex(), 0) : QStringList();
            // Rejecting the dialog makes OpenFileDialog return an empty list, which is checked
            // below.
            dialog.reject();
        });
        ui::QtDialogService dialogs;
        QVERIFY(dialogs
                    .OpenFileDialog(nullptr, {QStringLiteral("ファイルを開く"),
                                              QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*"), 0, 0})
                    .isEmpty());

        // Any Latin letter in a header means that column name was left untranslated.
        QCOMPARE(headers.size(), 4);
        for (const QString& header : headers)
            QVERIFY2(!header.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                     qPrintable(headers.join(", ")));
        // Folders first, then the files by name.
        QCOMPARE(names, (QStringList{"sub", "large.txt", "middle.txt", "small.txt"}));
        QCOMPARE(types[0], QStringLiteral("フォルダー"));
        QVERIFY2(types[3].contains(QStringLiteral("テキスト")), qPrintable(types[3]));
        QCOMPARE(sizes[0], QString());
        QVERIFY2(sizes[3].startsWith(QStringLiteral("3 バイト")), qPrintable(sizes[3]));
        const QRegularExpression japaneseDate(
            QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"));
        // Row 0 is the folder; only the file rows' dates are held to the year/month/day
        // hour:minute pattern.
        for (const QString& date : dates.mid(1))
            QVERIFY2(japaneseDate.match(date).hasMatch(), qPrintable(date));
        // By size as numbers, not as the texts "1.95 KiB" < "3 バイト" < "500 バイト".
        QCOMPARE(bySize.mid(1), (QStringList{"small.txt", "middle.txt", "large.txt"}));
    }
};

// The desktop's language is taken from the environment when the application starts.
int main(int argc, char** argv) {
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LANG", "C", 1);
    ::unsetenv("LANGUAGE");
    QApplication application(argc, argv);
    FileDialogLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "file_dialog_language_test.moc"
