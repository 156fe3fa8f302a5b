#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::ui {

// One choice of a file dialog's type list.
struct FileFilterChoice {
    QString description; // "ﾃｷｽﾄ ﾌｧｲﾙ(*.TXT)"
    QString pattern;     // "*.txt"
};

// Splits a filter text of description and pattern pairs, all separated by "|". A description
// without its pattern is dropped.
//   "HTML ﾌｧｲﾙ(*.HTM)|*.htm|すべてのﾌｧｲﾙ (*.*)|*.*"  ->  {"HTML ﾌｧｲﾙ(*.HTM)", "*.htm"},
//   {"すべてのﾌｧｲﾙ (*.*)", "*.*"}
[[nodiscard]] QList<FileFilterChoice> ParseFileFilter(const QString& filter);

// Whether a choice's `pattern` lists files without an extension ("*."), which Qt's name filters
// cannot say: its dialog lists every file, and the list keeps only those ChoiceMatches.
[[nodiscard]] bool ListsNamesWithoutExtension(const QString& pattern);

// Whether `fileName` is one of those `pattern` lists: its globs match regardless of letter case,
// "*.*" and "*" match every name, and "*." a name without an extension (a dot only at its start).
//   ("*.mbox;*.", "Inbox")  ->  true       ("*.mbox;*.", "a.txt")  ->  false
[[nodiscard]] bool ChoiceMatches(const QString& pattern, const QString& fileName);

// A pattern that matches file names regardless of letter case, as the archives of mail clients
// are often named in capitals ("*.WML"); "*.*" and "*" match every file, with or without a dot.
// Several patterns may be separated by ";".
//   "*.wml"  ->  "*.[wW][mM][lL]"          "*.*"  ->  "*"
[[nodiscard]] QString CaseBlindPattern(const QString& pattern);

// The name filters for a Qt file dialog: each description followed by its case-blind patterns
// in parentheses, which the dialog hides; "*" for a choice that lists names without an extension.
//   "すべてのﾌｧｲﾙ (*.*)|*.*"  ->  {"すべてのﾌｧｲﾙ (*.*) (*)"}
[[nodiscard]] QStringList QtNameFilters(const QString& filter);

} // namespace quorvane::ui
