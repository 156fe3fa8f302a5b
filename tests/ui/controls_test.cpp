// The window's entry boxes and lists as a user meets them: a pasted line break, the text of a
// disabled box, and entries wider than their list.

#include "tests/ui/support/window_fixture.h"
#include "ui/one_line_entry.h"
#include "ui/whole_entries.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include <cmath>

using quorvane::testing::WindowFixture;

namespace {

// Relative luminance and contrast ratio of two colours, as the web's accessibility guidelines
// measure them: 1 for equal colours, 21 for black on white.
double Luminance(QColor colour) {
    auto channel = [](int value) {
        double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double Contrast(QColor a, QColor b) {
    double la = Luminance(a);
    double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in `entry` against its background, read off the pixels of
// the box's inside: the background is its most frequent colour, the text its darkest pixel.
double MeasuredTextContrast(QLineEdit* entry) {
    const QImage image = entry->grab().toImage();
    QHash<QRgb, int> counts;
    QColor darkest = Qt::white;
    for (int y = 3; y < image.height() - 3; ++y) {
        for (int x = 3; x < image.width() - 3; ++x) {
            QColor pixel = image.pixelColor(x, y);
            ++counts[pixel.rgb()];
            if (Luminance(pixel) < Luminance(darkest))
                darkest = pixel;
        }
    }
    QRgb background = counts.constBegin().key();
    for (auto count = counts.constBegin(); count != counts.constEnd(); ++count)
        if (count.value() > counts.value(background))
            background = count.key();
    return Contrast(QColor(background), darkest);
}

// Shows the window at tab `index`; false when it could not be shown.
bool ShowAtTab(WindowFixture& f, int index) {
    f.window.show();
    f.Find<QTabWidget>("SSTab1")->setCurrentIndex(index);
    return QTest::qWaitForWindowExposed(&f.window);
}

// Asks `list` for the tool tip of its entry `row`, as resting the pointer on it does.
void AskToolTip(QListWidget* list, int row) {
    QPoint at = list->visualItemRect(list->item(row)).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
}

} // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void LineBreaksBecomeBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<int>("movedCursor");
        QTest::newRow("CR LF is one break") << "a\r\nb" << 4 << "a b" << 3;
        QTest::newRow("lone CR and lone LF") << "a\rb\nc" << 5 << "a b c" << 5;
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << 4 << "a  b" << 4;
        QTest::newRow("cursor before the break") << "ab\r\ncd" << 1 << "ab cd" << 1;
        QTest::newRow("cursor inside a CR LF") << "a\r\nb" << 2 << "a b" << 2;
        QTest::newRow("no break") << "<HR SIZE=8>" << 3 << "<HR SIZE=8>" << 3;
    }
    void LineBreaksBecomeBlanks() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, joined);
        QFETCH(int, movedCursor);
        QCOMPARE(quorvane::ui::LineBreaksAsBlanks(text, cursor), joined);
        QCOMPARE(cursor, movedCursor);
    }

    // A line break pasted into a one-line box would reach the page as a bare LF inside its
    // CR LF lines; the box keeps one line instead, on every tab.
    void PastedLineBreakBecomesABlank_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("footer line") << "FutText";
        QTest::newRow("rule's HTML") << "Text2";
        QTest::newRow("title") << "Title";
        QTest::newRow("separator") << "FileSepText";
    }
    void PastedLineBreakBecomesABlank() {
        QFETCH(QString, entry);
        WindowFixture f;
        QLineEdit* box = f.Entry(qPrintable(entry));
        box->setText(QStringLiteral("<B>"));
        box->end(false);
        QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree"));
        box->paste();
        QCOMPARE(box->text(), QStringLiteral("<B>one two three"));
        QCOMPARE(box->cursorPosition(), int(box->text().size()));
    }

    // A copied line or path brings its line end along; pasted at the end of the text or in
    // its middle, it would leave a blank after the name that no one sees, and a file name that
    // looks right would not be found. The line breaks that end a pasted text are dropped.
    void PastedTextLosesTheLineBreaksItEndsWith_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::newRow("a path and its CR LF") << "" << 0 << "/mail/a.txt\r\n"
                                              << "/mail/a.txt" << 11;
        QTest::newRow("several line ends") << "" << 0 << "a.txt\n\n\r\n" << "a.txt" << 5;
        QTest::newRow("inner breaks stay blanks") << "" << 0 << "one\ntwo\r\n" << "one two" << 7;
        QTest::newRow("into the middle") << "<B></B>" << 3 << "bold\n" << "<B>bold</B>" << 7;
        QTest::newRow("a lone line break") << "ab" << 1 << "\r\n" << "ab" << 1;
    }
    void PastedTextLosesTheLineBreaksItEndsWith() {
        QFETCH(QString, before);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        WindowFixture f;
        QLineEdit* box = f.Entry("FileName");
        box->setText(before);
        box->setCursorPosition(at);
        QApplication::clipboard()->setText(pasted);
        box->paste();
        QCOMPARE(box->text(), after);
        QCOMPARE(box->cursorPosition(), cursor);
    }

    void TextsSetFromCodeEndWithoutALineBreak() {
        WindowFixture f;
        f.Type("OutFile", QStringLiteral("/web/log.htm\n"));
        QCOMPARE(f.Entry("OutFile")->text(), QStringLiteral("/web/log.htm"));
    }

    // The grey of a box that does not apply stays; its text must still be read on it.
    void DisabledTextCanBeRead_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("tab");
        QTest::newRow("separator, one file") << "FileSepText" << 0;
        QTest::newRow("skip entry, skipping off") << "SkipText" << 4;
    }
    void DisabledTextCanBeRead() {
        QFETCH(QString, entry);
        QFETCH(int, tab);
        WindowFixture f;
        f.Find<QCheckBox>("SkipCheck")->setChecked(false);
        QVERIFY(ShowAtTab(f, tab));
        QLineEdit* box = f.Entry(qPrintable(entry));
        box->setText(QStringLiteral("<HR SIZE=8> Received:"));
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base),
                 QColor(0xC0, 0xC0, 0xC0));
        double contrast = MeasuredTextContrast(box);
        QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
    }

    // A long input path keeps its file name at the right: the list scrolls sideways to the
    // widest entry, and an entry cut at the edge shows whole as a tool tip; one that fits does
    // not.
    void WideEntriesScrollAndShowWhole_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("tab");
        QTest::newRow("input files") << "FileList" << 0;
        QTest::newRow("skip list") << "SkipList" << 4;
    }
    void WideEntriesScrollAndShowWhole() {
        QFETCH(QString, list);
        QFETCH(int, tab);
        WindowFixture f;
        QVERIFY(ShowAtTab(f, tab));
        const QString wide = QStringLiteral("/home/user/mail/archives/1996/reading-circle/"
                                            "october/Mime-Version-and-more.txt");
        f.Fill(qPrintable(list), {QStringLiteral("a"), wide});
        QListWidget* control = f.List(qPrintable(list));
        QApplication::processEvents();

        AskToolTip(control, 0);
        QTRY_VERIFY(!QToolTip::isVisible());
        AskToolTip(control, 1);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(wide), qPrintable(QToolTip::text()));

        QScrollBar* sideways = control->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        QVERIFY(control->visualItemRect(control->item(1)).right() <=
                control->viewport()->width() + 1);

        f.Fill(qPrintable(list), {QStringLiteral("a")});
        QApplication::processEvents();
        QCOMPARE(sideways->maximum(), 0);
    }

    // A path longer than the screen is wide shows whole in a tool tip that fits the screen,
    // in lines broken after a "/" where one is near, and anywhere in a long run.
    void AToolTipWiderThanTheScreenIsWrapped() {
        WindowFixture f;
        QVERIFY(ShowAtTab(f, 0));
        QString path = QStringLiteral("/home/user/mail");
        for (int i = 0; i < 20; ++i)
            path += QStringLiteral("/archive-%1-読書会のお知らせ").arg(i);
        path += QStringLiteral("/") + QString(300, QLatin1Char('x')) + QStringLiteral(".txt");
        f.Fill("FileList", {path});
        QApplication::processEvents();
        AskToolTip(f.List("FileList"), 0);
        QTRY_VERIFY(QToolTip::isVisible());

        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        QVERIFY(tip != nullptr);
        const QRect screen = f.window.screen()->availableGeometry();
        QVERIFY2(tip->width() <= screen.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(tip->width()).arg(screen.width())));
        QVERIFY(tip->height() < screen.height());

        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        QString text = shown.toPlainText();
        QVERIFY2(text.count(QChar::LineSeparator) + text.count(QLatin1Char('\n')) >= 2,
                 qPrintable(text));
        text.remove(QChar::LineSeparator).remove(QLatin1Char('\n'));
        QCOMPARE(text, path);
        QToolTip::hideText();
    }

    void WrappedLinesFitAndJoinToTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("a path") << "/home/user/mail/archives/1996/reading-circle/october.txt"
                                << 120;
        QTest::newRow("Japanese") << "十月の読書会のお知らせと、会場の公民館への道順について" << 90;
        QTest::newRow("one long run") << QString(200, QLatin1Char('m')) << 100;
        QTest::newRow("blanks") << "a b  c   d    e" << 1000;
    }
    void WrappedLinesFitAndJoinToTheText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFont font = QToolTip::font();
        const QStringList lines = quorvane::ui::WrappedLines(text, font, width);
        QCOMPARE(lines.join(QString()), text);
        QFontMetrics metrics(font);
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= width, qPrintable(line));
        if (metrics.horizontalAdvance(text) > width)
            QVERIFY(lines.size() > 1);
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
