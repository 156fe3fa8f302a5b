/*
 * Turns a "|"-separated filter text into description and pattern pairs, and from those into name
 * filters for a Qt file dialog. GlobsOf splits a pattern on ";" and trims each glob. ChoiceMatches
 * uses it to test a file name, and CaseBlindPattern uses it to rewrite globs letter by letter.
 * "*." gets its own handling, since a Qt name filter cannot express it.
 */
#include "ui/file_filter.h"

#include <QRegularExpression>

namespace quorvane::ui {

QList<FileFilterChoice> ParseFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileFilterChoice> choices;
    // Stepping by two while i + 1 is in range drops a trailing description that has no pattern:
    // "a|b|c" splits into 3 parts and yields only (a, b).
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        choices.append({parts[i], parts[i + 1]});
    return choices;
}

namespace {

const QString kNoExtension = QStringLiteral("*.");

QStringList GlobsOf(const QString& pattern) {
    QStringList globs;
    for (const QString& glob : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        globs.append(glob.trimmed());
    return globs;
}

bool IsEveryName(const QString& glob) {
    return glob == QLatin1String("*.*") || glob == QLatin1String("*");
}

bool HasNoExtension(const QString& fileName) {
    // lastIndexOf gives -1 when there is no dot and 0 for a leading dot, so "Inbox" and ".profile"
    // count as having no extension, while "a.txt" (1) does not.
    return fileName.lastIndexOf(QLatin1Char('.')) <= 0;
}

QString CaseBlindGlob(const QString& glob) {
    if (IsEveryName(glob))
        return QStringLiteral("*");
    QString result;
    for (QChar c : glob) {
        QChar lower = c.toLower();
        QChar upper = c.toUpper();
        // Only characters whose cases differ become a bracket class, so in "*.wml" the "*" and "."
        // stay as they are and each letter becomes e.g. "[wW]".
        if (lower != upper)
            result += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

} // namespace

bool ListsNamesWithoutExtension(const QString& pattern) {
    return GlobsOf(pattern).contains(kNoExtension);
}

bool ChoiceMatches(const QString& pattern, const QString& fileName) {
    for (const QString& glob : GlobsOf(pattern)) {
        if (glob == kNoExtension) {
            if (HasNoExtension(fileName))
                return true;
        } else if (IsEveryName(glob) || QRegularExpression::fromWildcard(glob, Qt::CaseInsensitive)
                                            .match(fileName)
                                            .hasMatch()) {
            return true;
        }
    }
    return false;
}

QString CaseBlindPattern(const QString& pattern) {
    QStringList globs;
    for (const QString& glob : GlobsOf(pattern))
        globs.append(CaseBlindGlob(glob));
    // Joined with spaces, the separator Qt's name filters use between globs.
    return globs.join(QLatin1Char(' '));
}

QStringList QtNameFilters(const QString& filter) {
    QStringList filters;
    for (const FileFilterChoice& choice : ParseFileFilter(filter)) {
        // A choice with "*." offers every file to the dialog, and ChoiceMatches narrows the list
        // afterwards.
        const QString globs = ListsNamesWithoutExtension(choice.pattern)
                                  ? QStringLiteral("*")
                                  : CaseBlindPattern(choice.pattern);
        filters.append(choice.description + QStringLiteral(" (") + globs + QLatin1Char(')'));
    }
    return filters;
}

} // namespace quorvane::ui
