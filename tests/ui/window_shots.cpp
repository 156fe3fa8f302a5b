// Saves a picture of each tab of the main window, as the settings of a first start fill it,
// into the folder given as the first argument (default "window-shots"), for a look at the
// layout: tab1.png ... tab6.png, tab6-utf8-mail.png with UTF-8 pages and split mail chosen, and
// busy.png with the progress bars of a run.

#include "settings/settings_file.h"
#include "tests/ui/support/recording_shell.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/japanese_fonts.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorvane::ui::InstallJapaneseFonts();
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window-shots");
    QDir().mkpath(folder);

    quorvane::testing::ScriptedDialogs dialogs;
    quorvane::testing::RecordingShell shell;
    quorvane::ui::MainWindow window(dialogs, shell);
    // The first-start settings, without reading or writing the user's own file.
    quorvane::settings::ProfileDocument empty;
    quorvane::settings::LoadSettings(window, empty);
    window.SetPosition({0, 0});
    window.show();

    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    bool saved = true;
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        QString path = folder + QStringLiteral("/tab%1.png").arg(i + 1);
        saved = window.grab().save(path) && saved;
        std::printf("%s\n", qPrintable(path));
    }

    // The extension tab with UTF-8 pages and mail split into pages: the charset box held
    // ticked, every mail control enabled, and the search page too.
    window.SetChoice(quorvane::settings::ChoiceField::PageCode, 1);
    window.SetCheck(quorvane::settings::CheckField::MailMode, true);
    window.findChild<QLineEdit*>(QStringLiteral("FileName"))->setText(QStringLiteral("a.mbox"));
    window.findChild<QCheckBox*>(QStringLiteral("AutoSepCheck"))->setChecked(true);
    QApplication::processEvents();
    QString extension = folder + QStringLiteral("/tab%1-utf8-mail.png").arg(tabs->count());
    saved = window.grab().save(extension) && saved;
    std::printf("%s\n", qPrintable(extension));

    tabs->setCurrentIndex(0);
    for (const char* name : {"Exec", "OnHelp", "About", "Command4"})
        window.findChild<QPushButton*>(QString::fromLatin1(name))->hide();
    for (const char* name : {"ProgressBar1", "ProgressBar2"}) {
        auto* bar = window.findChild<QProgressBar*>(QString::fromLatin1(name));
        bar->setValue(bar->maximum() / 3);
        bar->show();
    }
    QApplication::processEvents();
    QString busy = folder + QStringLiteral("/busy.png");
    saved = window.grab().save(busy) && saved;
    std::printf("%s\n", qPrintable(busy));
    return saved ? 0 : 1;
}
