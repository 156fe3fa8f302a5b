#include "app/editors/editor_command.h"

#include <QFileInfo>

#include <glib.h>

namespace quorvane::app {
namespace {

// The words of a command line as a POSIX shell splits them: blanks separate words, single and
// double quotes and backslashes group and escape. Nothing when the line does not parse (an
// unclosed quote) or holds no word.
QStringList ShellWords(const QString& commandLine) {
    gint count = 0;
    gchar** words = nullptr;
    QStringList result;
    if (g_shell_parse_argv(commandLine.toUtf8().constData(), &count, &words, nullptr)) {
        for (gint i = 0; i < count; ++i)
            result.append(QString::fromUtf8(words[i]));
        g_strfreev(words);
    }
    return result;
}

} // namespace

EditorCommand EditorCommandFor(const QString& editor, const QString& path) {
    EditorCommand command{editor, {}};
    if (!QFileInfo::exists(editor) && editor.contains(QLatin1Char(' '))) {
        QStringList words = ShellWords(editor);
        if (!words.isEmpty()) {
            command.program = words.takeFirst();
            command.arguments = words;
        }
    }
    if (!path.isEmpty())
        command.arguments.append(path);
    return command;
}

} // namespace quorvane::app
