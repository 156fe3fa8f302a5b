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

// A pattern that matches file names regardless of letter case, as the archives of mail clients
// are often named in capitals ("*.WML"); "*.*" and "*" match every file, with or without a dot.
// Several patterns may be separated by ";".
//   "*.wml"  ->  "*.[wW][mM][lL]"          "*.*"  ->  "*"
[[nodiscard]] QString CaseBlindPattern(const QString& pattern);

// The name filters for a Qt file dialog: each description followed by its case-blind patterns
// in parentheses, which the dialog hides.
//   "すべてのﾌｧｲﾙ (*.*)|*.*"  ->  {"すべてのﾌｧｲﾙ (*.*) (*)"}
[[nodiscard]] QStringList QtNameFilters(const QString& filter);

} // namespace quorvane::ui
