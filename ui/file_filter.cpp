#include "ui/file_filter.h"

namespace quorvane::ui {

QList<FileFilterChoice> ParseFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileFilterChoice> choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        choices.append({parts[i], parts[i + 1]});
    return choices;
}

namespace {

QString CaseBlindGlob(const QString& glob) {
    if (glob == QLatin1String("*.*") || glob == QLatin1String("*"))
        return QStringLiteral("*");
    QString result;
    for (QChar c : glob) {
        QChar lower = c.toLower();
        QChar upper = c.toUpper();
        if (lower != upper)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

} // namespace

QString CaseBlindPattern(const QString& pattern) {
    QStringList globs;
    for (const QString& glob : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        globs.append(CaseBlindGlob(glob.trimmed()));
    return globs.join(QLatin1Char(' '));
}

QStringList QtNameFilters(const QString& filter) {
    QStringList filters;
    for (const FileFilterChoice& choice : ParseFileFilter(filter))
        filters.append(choice.description + QStringLiteral(" (") +
                       CaseBlindPattern(choice.pattern) + QLatin1Char(')'));
    return filters;
}

} // namespace quorvane::ui
