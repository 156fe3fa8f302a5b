/*
 * Sets the C library to the desktop locale, and sets Qt's default locale and its Japanese
 * translation.
 */
#include "app/desktop_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <libintl.h>

namespace quorvane::app {

void AdoptDesktopLocale() {
    // The empty name takes the locale from the environment variables.
    std::setlocale(LC_ALL, "");
    // The C library's reasons are its own message catalogue ("libc").
    bind_textdomain_codeset("libc", "UTF-8");
}

bool InstallQtJapanese(QCoreApplication& application) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleting here keeps the failed translator from staying attached to the application until
        // exit.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quorvane::app
