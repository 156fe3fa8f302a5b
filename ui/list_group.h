#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvane::ui {

// The controls of one list group: an entry box above a list, and the buttons beside it. A
// button the group lacks stays nullptr.
struct ListGroupControls {
    QLineEdit* entry = nullptr;
    QListWidget* list = nullptr;
    QPushButton* add = nullptr;     // ▼
    QPushButton* replace = nullptr; // 更新
    QPushButton* remove = nullptr;  // DEL
    QPushButton* up = nullptr;      // ↑
    QPushButton* down = nullptr;    // ↓
    // The rules group edits pairs: a second entry box and list that go in step with the first.
    QLineEdit* pairedEntry = nullptr;
    QListWidget* pairedList = nullptr;
};

// Where the groups differ from one another.
struct ListGroupBehaviour {
    // A pick shows the entry in the entry box; the file group's box is the file being typed
    // and stays as it is.
    bool pickFillsEntry = true;
    // ▼ empties the entry box; the rules group keeps the pair, so ▼ again adds it again.
    bool addEmptiesEntry = true;
    // The focus stays where the click of ▼ (or 更新) put it instead of going back to the entry
    // box; where the button becomes disabled, it goes to the entry box.
    bool addKeepsFocus = false;
    bool replaceKeepsFocus = false;
    // Deleting the last entry leaves the entry box as it was (the footer group).
    bool emptiedListKeepsEntry = false;
};

// One list editor: ▼ appends the entry box's text, 更新 replaces the selected entry with it,
// DEL deletes the selected entry and selects its successor (or the new last entry), ↑ and ↓
// swap it with its neighbour, and picking an entry, by a click or by selecting it from code,
// shows it in the entry box. Every operation ends by applying the group's enable rule.
// Entries keep the order in which they were added; duplicates and blank entries are kept.
class ListGroup : public QObject {
    Q_OBJECT

public:
    ListGroup(const ListGroupControls& controls, const ListGroupBehaviour& behaviour,
              std::function<void()> applyRule, QObject* parent);

    // Selects entry `index` (-1 for none) as a click would: the pick runs.
    void Select(int index);

    void Pick();
    void Add();
    void Replace();
    void Remove();
    void MoveUp() { Move(-1); }
    void MoveDown() { Move(+1); }

private:
    void Connect();
    void FollowSelection(QListWidget* list);
    void Move(int offset);
    void SelectQuietly(int index);
    void ClearEntries();
    // Where ▼ or 更新 (`button`) leaves the focus: the first call, before the entry box
    // changes, returns whether the focus goes back to the button once the rule has been
    // applied; the second applies the rule and does so.
    bool FocusToEntry(QPushButton* button, bool keepFocus);
    void ApplyRuleAndRefocus(QPushButton* button, bool backToButton);

    ListGroupControls controls_;
    ListGroupBehaviour behaviour_;
    std::function<void()> applyRule_;
};

// The index of the selected entry of a single-selection list, -1 for none.
[[nodiscard]] int SelectedIndex(const QListWidget* list);

} // namespace quorvane::ui
