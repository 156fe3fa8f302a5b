/*
 * These tests check the helpers that turn a file dialog filter string into choices a Qt dialog can
 * use. ParseFileFilter splits a "description|pattern|description|pattern" string into pairs.
 * CaseBlindPattern rewrites a pattern so that case-sensitive globs still match names in any letter
 * case. ChoiceMatches, ListsNamesWithoutExtension and QtNameFilters deal with the "*." pattern,
 * which stands for names without an extension. Qt's globs cannot express that pattern, so the
 * dialog is given every file and ChoiceMatches decides what its list shows.
 */
#include "ui/file_filter.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quorvane::ui;

class FileFilterTest : public QObject {
    Q_OBJECT

private slots:
    void SplitsPairs() {
        // The trailing "dangling" has no pattern after it and is dropped, so five parts give two
        // choices.
        auto choices = ParseFileFilter(
            QStringLiteral("HTML ﾌｧｲﾙ(*.HTM)|*.htm|すべてのﾌｧｲﾙ (*.*)|*.*|dangling"));
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[0].description, QStringLiteral("HTML ﾌｧｲﾙ(*.HTM)"));
        QCOMPARE(choices[0].pattern, QStringLiteral("*.htm"));
        QCOMPARE(choices[1].pattern, QStringLiteral("*.*"));
    }

    void PatternsIgnoreLetterCase_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("capitals") << "*.wml"
                                  << "MAIL.WML" << true;
        QTest::newRow("small") << "*.wml"
                               << "mail.wml" << true;
        QTest::newRow("other type") << "*.wml"
                                    << "mail.txt" << false;
        QTest::newRow("all with dot") << "*.*"
                                      << "notes.txt" << true;
        QTest::newRow("all without dot") << "*.*"
                                         << "README" << true;
        QTest::newRow("several") << "*.htm;*.html"
                                 << "Index.HTML" << true;
    }
    // The output of CaseBlindPattern is split on spaces into globs, and each glob is matched
    // case-sensitively. Any match counts, so ignoring case must come from the rewritten pattern
    // itself.
    void PatternsIgnoreLetterCase() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        bool matched = false;
        for (const QString& glob : CaseBlindPattern(pattern).split(QLatin1Char(' ')))
            matched =
                matched ||
                QRegularExpression::fromWildcard(glob, Qt::CaseSensitive).match(name).hasMatch();
        QCOMPARE(matched, matches);
    }

    // The mail picker lists mail folders without an extension ("Inbox"), which Qt's globs
    // cannot say: "*." stands for them, and the dialog's own list decides.
    void ChoicesMatchNamesWithoutExtension_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // The trailing "*." in this pattern stands for names without an extension, alongside the
        // four mail extensions.
        const QString mail = QStringLiteral("*.mbox;*.mbx;*.eml;*.msg;*.");
        QTest::newRow("a folder without extension") << mail << "Inbox" << true;
        QTest::newRow("an archive in capitals") << mail << "SENT.MBOX" << true;
        QTest::newRow("a message") << mail << "note.eml" << true;
        QTest::newRow("text is not mail") << mail << "a.txt" << false;
        // A leading dot does not start an extension, so ".inbox" counts as having none. "mail."
        // has an empty extension and does not match.
        QTest::newRow("a hidden file has no extension") << mail << ".inbox" << true;
        QTest::newRow("a name ending in a dot has an empty one") << mail << "mail." << false;
        QTest::newRow("a glob's dot is literal") << "*.mbox"
                                                 << "xmbox" << false;
        QTest::newRow("without *. names need their extension") << "*.mbox"
                                                               << "Inbox" << false;
        QTest::newRow("all") << "*.*"
                             << "Inbox" << true;
    }
    void ChoicesMatchNamesWithoutExtension() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(ChoiceMatches(pattern, name), matches);
        // In every row, ListsNamesWithoutExtension must be true exactly when the pattern ends in
        // ";*.".
        QCOMPARE(ListsNamesWithoutExtension(pattern), pattern.endsWith(QStringLiteral(";*.")));
    }

    void QtFiltersKeepTheDescriptionFirst() {
        // QtNameFilters appends the globs in parentheses after the description, with "*.*"
        // becoming "*".
        QCOMPARE(QtNameFilters(QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*")),
                 QStringList{QStringLiteral("すべてのﾌｧｲﾙ (*.*) (*)")});
        // A choice of names without an extension lets every file through to the dialog's list.
        QCOMPARE(QtNameFilters(QStringLiteral("ﾒｰﾙ|*.eml;*.")),
                 QStringList{QStringLiteral("ﾒｰﾙ (*)")});
    }
};

// QTEST_MAIN runs all private slots, including each _data row.
QTEST_MAIN(FileFilterTest)
#include "file_filter_test.moc"
