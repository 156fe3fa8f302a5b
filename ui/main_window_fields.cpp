// The window as the settings store sees it: each field is the control of the same name.

#include "ui/main_window.h"
#include "ui/pinned_check.h"
#include "ui/qt_text.h"
#include "ui/window_position.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>


namespace quorvane::ui {
namespace {

template <typename Control, typename Field> Control* Find(const QWidget* window, Field field) {
    auto* control = window->findChild<Control*>(QString::fromLatin1(settings::FieldName(field)));
    Q_ASSERT(control != nullptr);
    return control;
}

} // namespace

void MainWindow::SetPosition(settings::WindowPosition position) {
    // The saved place is taken as it stands, also off the screen, where the splash opened too.
    move(TwipsToPixels(position.Left), TwipsToPixels(position.Top));
}

settings::WindowPosition MainWindow::Position() const {
    return {x() * kTwipsPerPixel, y() * kTwipsPerPixel};
}

void MainWindow::SetCaption(std::string_view caption) {
    setWindowTitle(FromUtf8(caption));
}

void MainWindow::SetText(settings::TextField field, std::string_view text) {
    // The change raises the box's own event, as an edit by the user does.
    Find<QLineEdit>(this, field)->setText(FromUtf8(text));
}

std::string MainWindow::Text(settings::TextField field) const {
    return Find<QLineEdit>(this, field)->text().toStdString();
}

// A box that a rule holds ticked keeps the user's own choice underneath: that is the setting.
void MainWindow::SetCheck(settings::CheckField field, bool ticked) {
    auto* box = Find<QCheckBox>(this, field);
    if (auto* pinned = qobject_cast<PinnedCheck*>(box))
        pinned->SetChoice(ticked);
    else
        box->setChecked(ticked);
}

bool MainWindow::Check(settings::CheckField field) const {
    auto* box = Find<QCheckBox>(this, field);
    if (auto* pinned = qobject_cast<PinnedCheck*>(box))
        return pinned->Choice();
    return box->isChecked();
}

// An index that names no choice chooses the first, as in a record: a drop-down never shows
// an empty choice.
void MainWindow::SetChoice(settings::ChoiceField field, int index) {
    auto* dropDown = Find<QComboBox>(this, field);
    dropDown->setCurrentIndex(index >= 0 && index < dropDown->count() ? index : 0);
}

int MainWindow::Choice(settings::ChoiceField field) const {
    return Find<QComboBox>(this, field)->currentIndex();
}

// Filling a list is no pick: the entry box above it keeps its text. The store applies the
// list's rule when it has filled the lists.
void MainWindow::ClearList(settings::ListField list) {
    QListWidget* control = Find<QListWidget>(this, list);
    QSignalBlocker quiet(control);
    control->clear();
}

void MainWindow::AppendListEntry(settings::ListField list, std::string_view entry) {
    QListWidget* control = Find<QListWidget>(this, list);
    QSignalBlocker quiet(control);
    control->addItem(FromUtf8(entry));
}

std::vector<std::string> MainWindow::ListEntries(settings::ListField list) const {
    const QListWidget* control = Find<QListWidget>(this, list);
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(control->count()));
    for (int i = 0; i < control->count(); ++i)
        entries.push_back(control->item(i)->text().toStdString());
    return entries;
}

} // namespace quorvane::ui
