// The list editors: ▼, 更新, DEL, ↑, ↓ and picking, on several of the seven groups.

#include "tests/ui/support/window_fixture.h"

#include <QTabWidget>
#include <QtTest>

using quorvane::testing::WindowFixture;

namespace {

// Group holds the object names of one list editor's widgets. up and down are null for groups that
// have no move buttons.
struct Group {
    const char* entry;
    const char* list;
    const char* add;
    const char* replace;
    const char* remove;
    const char* up;
    const char* down;
};

const Group kSubject{"SubjectText", "SubjectList", "SubjectAdd", "SubRep",
                     "SubjectDel",  "SubUp",       "SubDown"};
const Group kSender{"SendNameText", "SendNameList", "SendNameAdd", "SendRep",
                    "SendNameDel",  "SendUp",       "SendDown"};
const Group kDate{"DateText", "DateList", "DateAdd", "DateRep", "DateDel", "DateUp", "DateDown"};
// The skip group and the rules group have no ↑ or ↓, so no test here moves entries in them.
const Group kSkip{"SkipText", "SkipList", "SkipAdd", "SkipRep", "SkipDel", nullptr, nullptr};
const Group kFooter{"FutText", "FutList", "FutAdd", "FutRep", "FutDel", "FutUp", "FutDown"};
// The rules group edits a pair. List1 and Text1 are shown here, and List2 and Text2 are kept in
// step by the window and by FillGroup.
const Group kRules{"Text1", "List1", "ListAdd", "ChgRep", "ListDel", nullptr, nullptr};

const QStringList kABC = {"A", "B", "C"};

// The group named by a data row.
Group GroupNamed(const QString& name) {
    // A group is found by its list's object name, which is the value the data rows carry.
    for (const Group& group : {kSubject, kSender, kDate, kSkip, kFooter, kRules})
        if (name == QLatin1String(group.list))
            return group;
    // An unknown name aborts the test program, so a mistyped data row cannot pass silently.
    qFatal("no group %s", qPrintable(name));
}

// The lists are filled directly. For the rules group, List2 gets the same entries so the pair
// stays in step. RefreshAll runs after both fills.
void FillGroup(WindowFixture& f, const Group& group, const QStringList& entries) {
    f.Fill(group.list, entries);
    if (group.list == kRules.list)
        f.Fill("List2", entries);
    f.window.RefreshAll();
}

} // namespace

class ListEditorTest : public QObject {
    Q_OBJECT

private slots:
    void DeleteSelectsTheNextOrTheNewLast_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("nowSelected");
        // Deleting the last entry selects the new last one. For example, deleting index 2 of A, B,
        // C leaves A, B with index 1 selected, and deleting a middle or first entry keeps the same
        // index.
        QTest::newRow("subject, last") << "SubjectList" << 2 << QStringList{"A", "B"} << 1;
        QTest::newRow("subject, middle") << "SubjectList" << 1 << QStringList{"A", "C"} << 1;
        QTest::newRow("footer, first") << "FutList" << 0 << QStringList{"B", "C"} << 0;
        QTest::newRow("skip, last") << "SkipList" << 2 << QStringList{"A", "B"} << 1;
        QTest::newRow("rules, middle") << "List1" << 1 << QStringList{"A", "C"} << 1;
    }
    void DeleteSelectsTheNextOrTheNewLast() {
        QFETCH(QString, list);
        QFETCH(int, selected);
        QFETCH(QStringList, remaining);
        QFETCH(int, nowSelected);
        WindowFixture f;
        Group group = GroupNamed(list);
        FillGroup(f, group, kABC);
        f.Select(group.list, selected);
        f.Click(group.remove);
        QCOMPARE(f.Entries(group.list), remaining);
        QCOMPARE(f.Selected(group.list), nowSelected);
        // The new selection is picked into the entry box.
        QCOMPARE(f.Entry(group.entry)->text(), remaining[nowSelected]);
        // Something is still selected after the delete, so DEL stays enabled.
        QVERIFY(f.Enabled(group.remove));
    }

    void DeletingTheOnlyEntryEmptiesTheBoxButTheFootersKeepsIt_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entryAfter");
        QTest::newRow("subject") << "SubjectList"
                                 << "";
        QTest::newRow("date") << "DateList"
                              << "";
        // Only the footer group keeps the text typed in its box when its only entry is deleted.
        // The other groups empty the box.
        QTest::newRow("footer") << "FutList"
                                << "typed";
    }
    void DeletingTheOnlyEntryEmptiesTheBoxButTheFootersKeepsIt() {
        QFETCH(QString, list);
        QFETCH(QString, entryAfter);
        WindowFixture f;
        Group group = GroupNamed(list);
        FillGroup(f, group, {"only"});
        f.Select(group.list, 0);
        f.Type(group.entry, QStringLiteral("typed"));
        f.Click(group.remove);
        QCOMPARE(f.List(group.list)->count(), 0);
        QCOMPARE(f.Selected(group.list), -1);
        QCOMPARE(f.Entry(group.entry)->text(), entryAfter);
        // With the list empty and nothing selected, DEL is disabled.
        QVERIFY(!f.Enabled(group.remove));
    }

    void MovesSwapWithTheNeighbour_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("subject") << "SubjectList";
        QTest::newRow("date") << "DateList";
        QTest::newRow("footer") << "FutList";
    }
    void MovesSwapWithTheNeighbour() {
        QFETCH(QString, list);
        WindowFixture f;
        Group group = GroupNamed(list);
        FillGroup(f, group, kABC);
        f.Select(group.list, 1);
        f.Type(group.entry, QStringLiteral("typed"));
        // Moving B up puts it at index 0 and replaces the typed text with the moved entry. ↑ is
        // then disabled at the top.
        f.Click(group.up);
        QCOMPARE(f.Entries(group.list), (QStringList{"B", "A", "C"}));
        QCOMPARE(f.Selected(group.list), 0);
        QCOMPARE(f.Entry(group.entry)->text(), QStringLiteral("B"));
        QVERIFY(!f.Enabled(group.up));
        QVERIFY(f.Enabled(group.down));

        f.Click(group.down);
        QCOMPARE(f.Entries(group.list), kABC);
        QCOMPARE(f.Selected(group.list), 1);
        // Two moves down take B from index 0 to index 2, the last, where ↓ is disabled.
        f.Click(group.down);
        QCOMPARE(f.Entries(group.list), (QStringList{"A", "C", "B"}));
        QCOMPARE(f.Selected(group.list), 2);
        QVERIFY(!f.Enabled(group.down));
        QVERIFY(f.Enabled(group.up));
    }

    void ReplaceSetsTheSelectedEntry_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("subject") << "SubjectList";
        QTest::newRow("sender") << "SendNameList";
        QTest::newRow("date") << "DateList";
        QTest::newRow("skip") << "SkipList";
        QTest::newRow("footer") << "FutList";
        QTest::newRow("rules") << "List1";
    }
    void ReplaceSetsTheSelectedEntry() {
        QFETCH(QString, list);
        WindowFixture f;
        Group group = GroupNamed(list);
        FillGroup(f, group, kABC);
        f.Select(group.list, 1);
        f.Type(group.entry, QStringLiteral("X"));
        QVERIFY(f.Enabled(group.replace));
        // 更新 writes the box into the selected row, keeps that row selected and empties the box.
        // With the box empty, 更新 is disabled.
        f.Click(group.replace);
        QCOMPARE(f.Entries(group.list), (QStringList{"A", "X", "C"}));
        QCOMPARE(f.Selected(group.list), 1);
        QVERIFY(f.Entry(group.entry)->text().isEmpty());
        QVERIFY(!f.Enabled(group.replace));
    }

    void ReplacingARuleReplacesThePair() {
        WindowFixture f;
        FillGroup(f, kRules, kABC);
        f.Select("List1", 2);
        f.Type("Text1", QStringLiteral("%%"));
        f.Type("Text2", QStringLiteral("<HR>"));
        // ChgRep replaces both halves of the pair at the selected index and empties Text2.
        f.Click("ChgRep");
        QCOMPARE(f.Entries("List1"), (QStringList{"A", "B", "%%"}));
        QCOMPARE(f.Entries("List2"), (QStringList{"A", "B", "<HR>"}));
        QVERIFY(f.Entry("Text2")->text().isEmpty());
    }

    // List1 has three entries but List2 has only one. Selecting index 2 has no partner in List2,
    // so Text2 stays empty, and replace and delete change List1 alone.
    void RuleListsOutOfStepAreEditedWithoutFault() {
        WindowFixture f;
        f.Fill("List1", kABC);
        f.Fill("List2", {"a"});
        f.Select("List1", 2);
        QVERIFY(f.Entry("Text2")->text().isEmpty());
        f.Type("Text1", QStringLiteral("X"));
        f.Click("ChgRep");
        QCOMPARE(f.Entries("List1"), (QStringList{"A", "B", "X"}));
        QCOMPARE(f.Entries("List2"), QStringList{"a"});
        f.Select("List1", 2);
        f.Click("ListDel");
        QCOMPARE(f.Entries("List1"), (QStringList{"A", "B"}));
        QCOMPARE(f.Entries("List2"), QStringList{"a"});
    }

    void AddAppendsTheBoxAsItIs() {
        WindowFixture f;
        FillGroup(f, kSubject, kABC);
        f.Select("SubjectList", 0);
        // The whitespace is added as typed, not trimmed, and twice over: duplicates are kept. The
        // selection stays at 0, the box is emptied and ▼ is disabled.
        f.Type("SubjectText", QStringLiteral("  "));
        QVERIFY(f.Enabled("SubjectAdd"));
        f.Click("SubjectAdd");
        f.Type("SubjectText", QStringLiteral("  "));
        f.Click("SubjectAdd");
        QCOMPARE(f.Entries("SubjectList"), (QStringList{"A", "B", "C", "  ", "  "}));
        QCOMPARE(f.Selected("SubjectList"), 0);
        QVERIFY(f.Entry("SubjectText")->text().isEmpty());
        QVERIFY(!f.Enabled("SubjectAdd"));
    }

    void AddingARuleKeepsThePairForAnotherAdd() {
        // The fixture starts with three rules, so mid(3) skips them. Both boxes keep the pair
        // after ▼, which lets a second click add it again.
        WindowFixture f; // the three default rules
        f.Type("Text1", QStringLiteral("%%"));
        f.Type("Text2", QStringLiteral("<BR>"));
        f.Click("ListAdd");
        f.Click("ListAdd");
        QCOMPARE(f.Entries("List1").mid(3), (QStringList{"%%", "%%"}));
        QCOMPARE(f.Entries("List2").mid(3), (QStringList{"<BR>", "<BR>"}));
        QCOMPARE(f.Entry("Text1")->text(), QStringLiteral("%%"));
        QCOMPARE(f.Entry("Text2")->text(), QStringLiteral("<BR>"));
    }

    void PickingEitherRuleListSelectsThePair() {
        WindowFixture f;
        // Picking index 1 in List2 also selects index 1 in List1 and loads both halves of the pair
        // into the boxes. Deleting it leaves index 1 selected, which is now the last pair.
        f.Select("List2", 1);
        QCOMPARE(f.Selected("List1"), 1);
        QCOMPARE(f.Entry("Text1")->text(), QStringLiteral("____"));
        QCOMPARE(f.Entry("Text2")->text(), QStringLiteral("<HR SIZE=4>"));
        QVERIFY(f.Enabled("ListDel"));
        f.Click("ListDel");
        QCOMPARE(f.Entries("List1"), (QStringList{"----", "===="}));
        QCOMPARE(f.Entries("List2"), (QStringList{"<HR SIZE=2>", "<HR SIZE=6>"}));
        QCOMPARE(f.Selected("List1"), 1);
        QCOMPARE(f.Selected("List2"), 1);
        QCOMPARE(f.Entry("Text2")->text(), QStringLiteral("<HR SIZE=6>"));
    }

    // Moving and deleting in the file list never write into the FileName box, which still holds
    // the typed name at the end.
    void FileListEditsLeaveTheTypedFileAlone() {
        WindowFixture f;
        for (const char* file : {"a.txt", "b.txt", "c.txt"}) {
            f.Type("FileName", QString::fromLatin1(file));
            f.Click("Add");
        }
        QCOMPARE(f.Entries("FileList"), (QStringList{"a.txt", "b.txt", "c.txt"}));
        f.Type("FileName", QStringLiteral("typed.txt"));
        f.Select("FileList", 1);
        QVERIFY(f.Enabled("FileDown"));
        f.Click("FileDown");
        QCOMPARE(f.Entries("FileList"), (QStringList{"a.txt", "c.txt", "b.txt"}));
        QCOMPARE(f.Selected("FileList"), 2);
        QVERIFY(!f.Enabled("FileDown"));
        f.Click("Delete");
        QCOMPARE(f.Entries("FileList"), (QStringList{"a.txt", "c.txt"}));
        QCOMPARE(f.Selected("FileList"), 1);
        QCOMPARE(f.Entry("FileName")->text(), QStringLiteral("typed.txt"));
    }

    void EditButtonsOpenTheirFiles() {
        WindowFixture f;
        f.Type("FileName", QStringLiteral("a.txt"));
        f.Click("Add");
        f.Type("FileName", QStringLiteral("typed.txt"));
        f.Click("TextEdit");
        f.Select("FileList", 0);
        f.Click("ListEdit");
        emit f.List("FileList")->itemDoubleClicked(f.List("FileList")->item(0));
        f.Type("HedName", QStringLiteral("head.htm"));
        f.Click("HeadEdit");
        // The calls are recorded in order: TextEdit opens the typed file, ListEdit and a
        // double-click each open the selected list entry, and HeadEdit opens the HTML editor.
        QCOMPARE(f.shell.calls, (QStringList{"StartTextEditor typed.txt", "StartTextEditor a.txt",
                                             "StartTextEditor a.txt", "StartHTMLEditor head.htm"}));
    }

    // The sender, date and skip groups keep the focus on ▼ (the sender group on 更新 too), but
    // the emptied entry box disables the button: the focus then stays in the group's entry box,
    // never in the list, where Space would pick an entry. The subject group goes back to its
    // entry box anyway.
    void FocusStaysInTheGroupAfterItsButtons_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("replace");
        QTest::newRow("subject ▼") << "SubjectList" << false;
        QTest::newRow("sender ▼") << "SendNameList" << false;
        QTest::newRow("sender 更新") << "SendNameList" << true;
        QTest::newRow("date ▼") << "DateList" << false;
        QTest::newRow("skip ▼") << "SkipList" << false;
    }
    void FocusStaysInTheGroupAfterItsButtons() {
        QFETCH(QString, list);
        QFETCH(bool, replace);
        const Group group = GroupNamed(list);
        WindowFixture f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The tab widget is switched to page 4 before any clicks are made.
        f.Find<QTabWidget>("SSTab1")->setCurrentIndex(4);
        FillGroup(f, group, kABC);
        if (replace)
            f.Select(group.list, 1);
        f.Type(group.entry, QStringLiteral("x"));
        QAbstractButton* button = f.Button(replace ? group.replace : group.add);
        // A real mouse click is used so the focus moves as it would for a user.
        QTest::mouseClick(button, Qt::LeftButton);

        QVERIFY(f.Entries(group.list).contains(QStringLiteral("x")));
        // The click emptied the entry box, so the button that was clicked is now disabled.
        QVERIFY(!button->isEnabled());
        // The focus must end in the group's entry box rather than in the list.
        QCOMPARE(QApplication::focusWidget(), f.Find(group.entry));
        // Passing through the list would have made its first entry the current one.
        if (!replace)
            QVERIFY(!f.List(group.list)->currentIndex().isValid());
    }
};

QTEST_MAIN(ListEditorTest)
#include "list_editor_test.moc"
