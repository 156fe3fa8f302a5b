#include "ui/file_filter.h"

#include <QRegularExpression>
#include <QtTest>

using namespace quorvane::ui;

class FileFilterTest : public QObject {
    Q_OBJECT

private slots:
    void SplitsPairs() {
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

    void QtFiltersKeepTheDescriptionFirst() {
        QCOMPARE(QtNameFilters(QStringLiteral("すべてのﾌｧｲﾙ (*.*)|*.*")),
                 QStringList{QStringLiteral("すべてのﾌｧｲﾙ (*.*) (*)")});
    }
};

QTEST_MAIN(FileFilterTest)
#include "file_filter_test.moc"
