/*
 * Tests ProgressDisplay, which puts a value out of a maximum onto a QProgressBar. Every value must
 * show the position that ProgressStep computes. A QSignalSpy on valueChanged counts how often the
 * bar is actually set. A throttle passed to the constructor holds back intermediate values but
 * still lets a new maximum and the end through. A changed maximum, or Clear, makes the next value
 * show at once.
 */
#include "ui/progress_display.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

using quorvane::ui::ProgressDisplay;
using quorvane::ui::ProgressStep;

class ProgressDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // Small maximums move the bar once per line. Large ones, prime or not, are capped at kSteps
    // changes.
    void ShowsEveryValueAndTouchesTheBarOncePerStep_data() {
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<int>("changes");
        QTest::newRow("a million lines") << qint64{1'000'000} << ProgressDisplay::kSteps;
        QTest::newRow("seven lines") << qint64{7} << 7;
        QTest::newRow("one line") << qint64{1} << 1;
        QTest::newRow("a prime above the steps") << qint64{100'003} << ProgressDisplay::kSteps;
    }
    void ShowsEveryValueAndTouchesTheBarOncePerStep() {
        QFETCH(qint64, maximum);
        QFETCH(int, changes);
        QProgressBar bar;
        ProgressDisplay display(&bar);
        QSignalSpy touched(&bar, &QProgressBar::valueChanged);
        // Every value from 0 to maximum inclusive is shown, so the loop runs maximum + 1 times.
        for (qint64 value = 0; value <= maximum; ++value) {
            display.Show(value, maximum);
            if (bar.value() != ProgressStep(value, maximum))
                QFAIL(qPrintable(QStringLiteral("value %1 shows %2").arg(value).arg(bar.value())));
        }
        QCOMPARE(bar.value(), bar.maximum());
        QCOMPARE(touched.count(), changes);
    }

    void AThrottledBarShowsANewMaximumAndTheEnd() {
        QProgressBar bar;
        // With an hour-long interval no time-based update can happen, so only the new maximum and
        // the end may move the bar.
        ProgressDisplay display(&bar, std::chrono::hours(1));
        QSignalSpy touched(&bar, &QProgressBar::valueChanged);
        display.Show(500, 1000);
        QCOMPARE(bar.value(), 500); // a new maximum
        for (qint64 value = 501; value < 1000; ++value)
            display.Show(value, 1000);
        QCOMPARE(bar.value(), 500);
        display.Show(1000, 1000);
        QCOMPARE(bar.value(), 1000);
        // The two changes are 500 on the first Show and 1000 at the end.
        QCOMPARE(touched.count(), 2);
    }

    void ANewMaximumStartsAfresh() {
        QProgressBar bar;
        ProgressDisplay display(&bar);
        display.Show(3, 4);
        // 3 of 4 gives 750 of the bar's 1000.
        QCOMPARE(bar.value(), 750);
        display.Show(1, 2);
        QCOMPARE(bar.value(), 500);
        display.Show(0, 10);
        QCOMPARE(bar.value(), 0);
        display.Show(11, 10); // beyond the end shows full
        QCOMPARE(bar.value(), 1000);
        display.Show(5, 10);
        QCOMPARE(bar.value(), 500);
        // Clear sets the bar to 0, so showing 5 of 10 again draws 500 once more.
        display.Clear();
        QCOMPARE(bar.value(), 0);
        display.Show(5, 10);
        QCOMPARE(bar.value(), 500);
    }
};

QTEST_MAIN(ProgressDisplayTest)
#include "progress_display_test.moc"
