/*
 * Turns the command-line file arguments into absolute paths with native separators, skipping empty
 * ones.
 */
#include "app/file_arguments.h"

#include <QDir>
#include <QFileInfo>

namespace quorvane::app {

QStringList FileArguments(const QStringList& arguments) {
    QStringList files;
    // Starts at 1 to skip the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].isEmpty())
            files.append(QDir::toNativeSeparators(QFileInfo(arguments[i]).absoluteFilePath()));
    }
    return files;
}

} // namespace quorvane::app
