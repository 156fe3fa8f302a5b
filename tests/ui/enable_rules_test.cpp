/*
 * Checks the window's enable rules and colour conversions as plain functions, without any widgets:
 * each test feeds a table of states to one rule and compares the whole returned struct with an
 * expected one. Buttons turns a short symbol string into the expected ListGroupEnables, while the
 * expected FileListEnables and ExtensionEnables are built by aggregate initialisation in field
 * order, any field left out being false.
 */
#include "ui/color_text.h"
#include "ui/enable_rules.h"

#include <QtTest>

using namespace quorvane::ui;

// QTest data columns and QFETCH hold only types known to the meta-type system, so each struct
// compared whole in a table is declared here.
Q_DECLARE_METATYPE(quorvane::ui::ListGroupEnables)
Q_DECLARE_METATYPE(quorvane::ui::FileListEnables)
Q_DECLARE_METATYPE(quorvane::ui::ExtensionState)
Q_DECLARE_METATYPE(quorvane::ui::ExtensionEnables)

namespace {

// "+-^v~": which of ▼, DEL, ↑, ↓, 更新 are enabled.
ListGroupEnables Buttons(const char* enabled) {
    QString e = QString::fromLatin1(enabled);
    // The flags are braced in the order of the symbol string, so the fields of ListGroupEnables
    // must follow that order; only the presence of a symbol counts, so "v-" reads like "-v".
    return {e.contains('+'), e.contains('-'), e.contains('^'), e.contains('v'), e.contains('~')};
}

} // namespace

class EnableRulesTest : public QObject {
    Q_OBJECT

private slots:
    // A selected index of -1 means nothing is selected; in these rows ↑ is offered only past the
    // first entry and ↓ only before the last, ▼ follows the filled box, and 更新 needs both a filled
    // box and a selection.
    void ListGroupButtons_data() {
        QTest::addColumn<bool>("entryFilled");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<ListGroupEnables>("expected");
        QTest::newRow("empty list, empty box") << false << 0 << -1 << Buttons("");
        QTest::newRow("typing, nothing selected") << true << 3 << -1 << Buttons("+");
        QTest::newRow("first of three") << false << 3 << 0 << Buttons("-v");
        QTest::newRow("middle of three") << false << 3 << 1 << Buttons("-^v");
        QTest::newRow("last of three") << false << 3 << 2 << Buttons("-^");
        QTest::newRow("only entry") << false << 1 << 0 << Buttons("-");
        QTest::newRow("selected and typed") << true << 3 << 1 << Buttons("+-^v~");
    }
    void ListGroupButtons() {
        QFETCH(bool, entryFilled);
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(ListGroupEnables, expected);
        QCOMPARE(ListGroupRule(entryFilled, {count, selected}), expected);
    }

    void SkipGroupFollowsItsCheckBox() {
        ListState twoSelected{2, 1};
        // With the check box cleared every flag is off, whatever the list holds.
        QCOMPARE(SkipGroupRule(false, true, twoSelected), SkipGroupEnables{});
        // Ticked, the entry and list are enabled and the buttons match ListGroupRule given the
        // same state with true for the entry.
        SkipGroupEnables ticked = SkipGroupRule(true, true, twoSelected);
        QVERIFY(ticked.entryAndList);
        QCOMPARE(ticked.buttons, ListGroupRule(true, twoSelected));
    }

    // The run needs an output file and some input, a typed file name or at least one listed file;
    // an output alone, or input without output, keeps it off.
    void Exec_data() {
        QTest::addColumn<bool>("outFile");
        QTest::addColumn<bool>("fileName");
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing") << false << false << 0 << false;
        QTest::newRow("input but no output") << false << true << 2 << false;
        QTest::newRow("output, one typed file") << true << true << 0 << true;
        QTest::newRow("output, listed files") << true << false << 1 << true;
        QTest::newRow("output alone") << true << false << 0 << false;
    }
    void Exec() {
        QFETCH(bool, outFile);
        QFETCH(bool, fileName);
        QFETCH(int, files);
        QFETCH(bool, enabled);
        QCOMPARE(ExecRule(outFile, fileName, files), enabled);
    }

    // In these rows add needs a typed name, autoSplit any input, join two or more listed files,
    // and separator also a ticked join; remove and edit need a selection, and the second of two
    // entries can only move up.
    void FileList_data() {
        QTest::addColumn<bool>("fileName");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("joinTicked");
        QTest::addColumn<FileListEnables>("expected");
        // add, autoSplit, join, separator, remove, edit, up, down
        QTest::newRow("empty") << false << 0 << -1 << true << FileListEnables{};
        QTest::newRow("file typed") << true << 0 << -1 << true << FileListEnables{true, true};
        QTest::newRow("one listed, selected")
            << false << 1 << 0 << true
            << FileListEnables{false, true, false, false, true, true, false, false};
        QTest::newRow("two listed, joined")
            << false << 2 << -1 << true << FileListEnables{false, true, true, true};
        QTest::newRow("two listed, not joined")
            << false << 2 << 1 << false
            << FileListEnables{false, true, true, false, true, true, true, false};
    }
    void FileList() {
        QFETCH(bool, fileName);
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(bool, joinTicked);
        QFETCH(FileListEnables, expected);
        // The state is braced as the typed-name flag, then the list's count and selected index,
        // then the join box.
        QCOMPARE(FileListRule({fileName, {count, selected}, joinTicked}), expected);
    }

    // What the extension tab enables follows what the run will write: mail, and an index.
    void Extension_data() {
        // In these rows UTF-8 pages or mail pin the charset meta and mail enables its controls;
        // text splits only with a marker, while mail splits without one, so {false, true, true,
        // false, 1, true} turns all five flags on. An index comes from a split or from several
        // inputs not joined, and the thread index and order only from split mail.
        QTest::addColumn<ExtensionState>("state");
        QTest::addColumn<ExtensionEnables>("expected");
        // utf8Pages, mailMode, autoSplit, splitMarker, fileCount, joinTicked
        // charsetMetaPinned, mail, threadIndex, indexOrder, searchIndex
        QTest::newRow("first start")
            << ExtensionState{false, false, false, true, 0, true} << ExtensionEnables{};
        QTest::newRow("UTF-8 pages pin the charset")
            << ExtensionState{true, false, false, true, 1, true}
            << ExtensionEnables{true, false, false, false, false};
        QTest::newRow("mail pins the charset and enables its controls, unsplit no thread index")
            << ExtensionState{false, true, false, true, 1, true}
            << ExtensionEnables{true, true, false, false, false};
        QTest::newRow("split mail has an index, in an order")
            << ExtensionState{false, true, true, false, 1, true}
            << ExtensionEnables{true, true, true, true, true};
        QTest::newRow("split text has an index")
            << ExtensionState{false, false, true, true, 1, true}
            << ExtensionEnables{false, false, false, false, true};
        QTest::newRow("text without a marker is not split")
            << ExtensionState{false, false, true, false, 1, true} << ExtensionEnables{};
        QTest::newRow("a page per input has an index")
            << ExtensionState{false, false, false, true, 2, false}
            << ExtensionEnables{false, false, false, false, true};
        QTest::newRow("two joined inputs have none")
            << ExtensionState{false, false, false, true, 2, true} << ExtensionEnables{};
        QTest::newRow("one input is never a page per input")
            << ExtensionState{false, false, false, true, 1, false} << ExtensionEnables{};
        QTest::newRow("unsplit mail per input: an index, but no order or threads to choose")
            << ExtensionState{false, true, false, true, 3, false}
            << ExtensionEnables{true, true, false, false, true};
    }
    void Extension() {
        QFETCH(ExtensionState, state);
        QFETCH(ExtensionEnables, expected);
        QCOMPARE(ExtensionRule(state), expected);
        // Both checks run on every row, so WritesIndex must agree with the index flag the tab
        // enables.
        QCOMPARE(WritesIndex(state), expected.searchIndex);
    }

    // Hex digits are read from the start up to the first other character, so "80G0" gives 0x80;
    // past six digits only the low six stay, "12FF0000" giving 0xFF0000. Any non-empty text is a
    // colour, black without digits, and only an empty text gives none.
    void SwatchColours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("specified");
        QTest::addColumn<uint>("colour");
        QTest::newRow("red") << "FF0000" << true << 0xFF0000u;
        QTest::newRow("blue, small letters") << "0000ff" << true << 0x0000FFu;
        QTest::newRow("no digit reads black") << "zz" << true << 0u;
        QTest::newRow("digits up to the first other") << "80G0" << true << 0x80u;
        QTest::newRow("more than six digits keep the last six") << "12FF0000" << true << 0xFF0000u;
        QTest::newRow("blank is a colour, black") << " " << true << 0u;
        QTest::newRow("empty is none") << "" << false << 0u;
    }
    void SwatchColours() {
        QFETCH(QString, text);
        QFETCH(bool, specified);
        QFETCH(uint, colour);
        auto swatch = SwatchColour(text.toStdString());
        QCOMPARE(swatch.has_value(), specified);
        // The value is compared only when a colour is expected, since dereferencing an empty
        // optional is undefined.
        if (specified)
            QCOMPARE(*swatch, colour);
    }

    // The dialog value holds red in its low byte and blue in its high byte, and the text reverses
    // them into red, green, blue: 0x0080FF gives FF8000, written in capital letters.
    void DialogColoursBecomeRedGreenBlue_data() {
        QTest::addColumn<uint>("dialog");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << 0xFFu << "FF0000";
        QTest::newRow("pure blue") << 0xFF0000u << "0000FF";
        QTest::newRow("green 80") << 0x8000u << "008000";
        QTest::newRow("black") << 0u << "000000";
        QTest::newRow("orange") << 0x0080FFu << "FF8000";
        QTest::newRow("small letters become capitals") << 0xABCDEFu << "EFCDAB";
    }
    void DialogColoursBecomeRedGreenBlue() {
        QFETCH(uint, dialog);
        QFETCH(QString, text);
        QCOMPARE(ColourTextFromDialog(dialog), text);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication, which these widget-free
// checks do not need.
QTEST_APPLESS_MAIN(EnableRulesTest)
#include "enable_rules_test.moc"
