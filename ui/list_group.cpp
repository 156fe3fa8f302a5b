#include "ui/list_group.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace quorvane::ui {

int SelectedIndex(const QListWidget* list) {
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

ListGroup::ListGroup(const ListGroupControls& controls, const ListGroupBehaviour& behaviour,
                     std::function<void()> applyRule, QObject* parent)
    : QObject(parent), controls_(controls), behaviour_(behaviour),
      applyRule_(std::move(applyRule)) {
    Connect();
}

void ListGroup::Connect() {
    auto connectButton = [this](QPushButton* button, void (ListGroup::*operation)()) {
        if (button != nullptr)
            connect(button, &QPushButton::clicked, this, operation);
    };
    connectButton(controls_.add, &ListGroup::Add);
    connectButton(controls_.replace, &ListGroup::Replace);
    connectButton(controls_.remove, &ListGroup::Remove);
    connectButton(controls_.up, &ListGroup::MoveUp);
    connectButton(controls_.down, &ListGroup::MoveDown);

    // A selection made by the user or from code picks the entry; a click on the entry that is
    // already selected picks it again.
    for (QListWidget* list : {controls_.list, controls_.pairedList}) {
        if (list == nullptr)
            continue;
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, list] { FollowSelection(list); });
        connect(list, &QListWidget::itemClicked, this, &ListGroup::Pick);
    }
}

void ListGroup::FollowSelection(QListWidget* list) {
    // The rules group's two lists always select the same pair.
    if (controls_.pairedList != nullptr) {
        QListWidget* other = list == controls_.list ? controls_.pairedList : controls_.list;
        int index = SelectedIndex(list);
        if (SelectedIndex(other) != index) {
            QSignalBlocker quiet(other);
            if (index < 0)
                other->clearSelection();
            else
                other->setCurrentRow(index);
        }
    }
    Pick();
}

void ListGroup::SelectQuietly(int index) {
    for (QListWidget* list : {controls_.list, controls_.pairedList}) {
        if (list == nullptr)
            continue;
        QSignalBlocker quiet(list);
        if (index < 0) {
            list->clearSelection();
            list->setCurrentRow(-1);
        } else {
            list->setCurrentRow(index);
        }
    }
}

void ListGroup::Select(int index) {
    SelectQuietly(index);
    Pick();
}

void ListGroup::Pick() {
    if (behaviour_.pickFillsEntry) {
        int index = SelectedIndex(controls_.list);
        auto show = [index](QLineEdit* entry, QListWidget* list) {
            if (entry == nullptr || list == nullptr)
                return;
            QListWidgetItem* item = index >= 0 ? list->item(index) : nullptr;
            entry->setText(item != nullptr ? item->text() : QString());
        };
        show(controls_.entry, controls_.list);
        show(controls_.pairedEntry, controls_.pairedList);
    }
    controls_.entry->setFocus();
    applyRule_();
}

void ListGroup::ClearEntries() {
    controls_.entry->clear();
    if (controls_.pairedEntry != nullptr)
        controls_.pairedEntry->clear();
}

bool ListGroup::FocusToEntry(QPushButton* button, bool keepFocus) {
    // Kept, the focus stays on the button the click put it on, unless the emptied entry box
    // disables the button: a disabled button cannot hold it, and the toolkit would pass it on
    // into the list, where Space picks an entry. It waits in the entry box meanwhile, so that
    // it never passes through the list.
    bool buttonHoldsFocus = keepFocus && button != nullptr && button->hasFocus();
    if (!keepFocus || buttonHoldsFocus)
        controls_.entry->setFocus();
    return buttonHoldsFocus;
}

void ListGroup::ApplyRuleAndRefocus(QPushButton* button, bool backToButton) {
    applyRule_();
    if (backToButton && button->isEnabled())
        button->setFocus();
}

void ListGroup::Add() {
    bool backToButton = FocusToEntry(controls_.add, behaviour_.addKeepsFocus);
    // ▼ is enabled only for a filled entry box; the file group checks it for itself as well.
    if (!controls_.entry->text().isEmpty()) {
        controls_.list->addItem(controls_.entry->text());
        if (controls_.pairedList != nullptr)
            controls_.pairedList->addItem(controls_.pairedEntry->text());
        if (behaviour_.addEmptiesEntry)
            ClearEntries();
    }
    ApplyRuleAndRefocus(controls_.add, backToButton);
}

void ListGroup::Replace() {
    bool backToButton = FocusToEntry(controls_.replace, behaviour_.replaceKeepsFocus);
    int index = SelectedIndex(controls_.list);
    if (index >= 0) {
        controls_.list->item(index)->setText(controls_.entry->text());
        // The store fills the rule lists pair by pair; should they ever be out of step, the
        // missing half is left missing rather than written through a null entry.
        if (QListWidgetItem* paired =
                controls_.pairedList != nullptr ? controls_.pairedList->item(index) : nullptr)
            paired->setText(controls_.pairedEntry->text());
        ClearEntries();
    }
    ApplyRuleAndRefocus(controls_.replace, backToButton);
}

void ListGroup::Remove() {
    int index = SelectedIndex(controls_.list);
    if (index < 0) {
        applyRule_();
        return;
    }
    for (QListWidget* list : {controls_.list, controls_.pairedList}) {
        if (list == nullptr)
            continue;
        QSignalBlocker quiet(list);
        delete list->takeItem(index);
    }
    controls_.entry->setFocus();
    int count = controls_.list->count();
    if (count > 0)
        Select(std::min(index, count - 1));
    else if (behaviour_.emptiedListKeepsEntry)
        SelectQuietly(-1);
    else
        Select(-1);
    applyRule_();
}

void ListGroup::Move(int offset) {
    int from = SelectedIndex(controls_.list);
    int to = from + offset;
    if (from < 0 || to < 0 || to >= controls_.list->count()) {
        applyRule_();
        return;
    }
    {
        QSignalBlocker quiet(controls_.list);
        QListWidgetItem* item = controls_.list->takeItem(from);
        controls_.list->insertItem(to, item);
    }
    Select(to);
    controls_.entry->setFocus();
    applyRule_();
}

} // namespace quorvane::ui
