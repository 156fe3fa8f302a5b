// Quorvane: turns plain-text files and mail archives into HTML pages.
#include "app/desktop_language.h"
#include "app/file_arguments.h"
#include "app/help/help_key.h"
#include "app/help/help_viewer.h"
#include "app/program_icon.h"
#include "app/start_up.h"
#include "engine/files/interrupt_cleanup.h"
#include "ui/japanese_fonts.h"
#include "ui/qt_dialog_service.h"

#include <QApplication>

int main(int argc, char** argv) {
    quorvane::app::AdoptDesktopLocale();
    QApplication application(argc, argv);
    // Killed in the middle of a run, the window leaves no half-written page behind.
    quorvane::engine::RemovePendingPagesOnInterrupt();
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));
    quorvane::app::InstallQtJapanese(application);
    quorvane::ui::InstallJapaneseFonts();
    QApplication::setWindowIcon(quorvane::app::ProgramIcon());

    quorvane::app::HelpViewer help;
    quorvane::ui::QtDialogService dialogs([&help](int topic) { help.ShowTopic(topic); });
    quorvane::app::InstallHelpKey(application, help);

    // Closing the main window ends the program at once, also with the help window still open.
    quorvane::app::StartUp startUp(
        dialogs, help, [] { QCoreApplication::exit(0); },
        quorvane::app::FileArguments(QApplication::arguments()));
    startUp.Begin();
    return QApplication::exec();
}
