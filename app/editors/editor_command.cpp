#include "app/editors/editor_command.h"

#include <QFileInfo>
#include <QProcess>

namespace quorvane::app {

EditorCommand EditorCommandFor(const QString& editor, const QString& path) {
    EditorCommand command{editor, {}};
    if (!QFileInfo::exists(editor) && editor.contains(QLatin1Char(' '))) {
        QStringList words = QProcess::splitCommand(editor);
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
