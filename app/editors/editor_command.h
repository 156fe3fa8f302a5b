#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::app {

// How a named editor is started: a program and its arguments, with no shell in between.
struct EditorCommand {
    QString program;
    QStringList arguments;
};

// The command that opens `path` in the editor that the setting `editor` names. The setting is
// the editor's program file; when no such file exists and the setting holds blanks, it is a
// command line, split as a POSIX shell splits words (quotes and backslashes group them), into
// the program and its leading arguments; one that does not split stays the program. The file is
// always one argument of its own, whatever blanks or shell characters it holds; an empty `path`
// adds none, so the editor opens empty.
//   ("/usr/bin/mousepad", "/home/a/my notes.txt") -> /usr/bin/mousepad ["/home/a/my notes.txt"]
//   ("kate -n", "a.htm")                          -> kate ["-n", "a.htm"]
[[nodiscard]] EditorCommand EditorCommandFor(const QString& editor, const QString& path);

} // namespace quorvane::app
