/*
 * Creates the window's controls. Each Add function names its control, sets its fixed geometry
 * through Place and applies the defaults of its kind. The colour helpers change one palette role
 * of a control. The help helpers set the help-context property; GiveHelpContext fills it only
 * where it is absent, so topics set before it stay.
 */
#include "ui/controls.h"

#include "ui/help_context.h"
#include "ui/one_line_entry.h"
#include "ui/whole_entries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>

namespace quorvane::ui {
namespace {

// A null name leaves the object name unset; AddFrame relies on this, as frames are found by no
// name.
template <typename Control> Control* Place(Control* control, const char* name, const QRect& place) {
    if (name != nullptr)
        control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

} // namespace

QLabel* AddLabel(QWidget* parent, const char* name, const char* caption, const QRect& place) {
    return Place(new QLabel(QString::fromUtf8(caption), parent), name, place);
}

QLineEdit* AddEntry(QWidget* parent, const char* name, const QRect& place) {
    auto* entry = Place(new QLineEdit(parent), name, place);
    // The fields are short; the small margins keep the text whole in the window's low boxes.
    entry->setTextMargins(0, 0, 0, 0);
    KeepOneLine(entry);
    // Disabled text stays readable on the grey of a box that does not apply.
    QPalette palette = entry->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, kUnavailableText);
    entry->setPalette(palette);
    return entry;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const QRect& place) {
    auto* button = Place(new QPushButton(QString::fromUtf8(caption), parent), name, place);
    // With autoDefault, Enter on a focused button presses that button.
    button->setAutoDefault(true);
    return button;
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption, const QRect& place,
                    bool ticked) {
    auto* check = Place(new QCheckBox(QString::fromUtf8(caption), parent), name, place);
    check->setChecked(ticked);
    return check;
}

QListWidget* AddList(QWidget* parent, const char* name, const QRect& place) {
    auto* list = Place(new QListWidget(parent), name, place);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    ShowWholeEntries(list);
    return list;
}

QComboBox* AddDropDown(QWidget* parent, const char* name,
                       std::initializer_list<const char*> choices, const QRect& place) {
    auto* dropDown = Place(new QComboBox(parent), name, place);
    for (const char* choice : choices)
        dropDown->addItem(QString::fromUtf8(choice));
    // With no choices the drop-down keeps no current item.
    dropDown->setCurrentIndex(0);
    return dropDown;
}

QGroupBox* AddFrame(QWidget* parent, const char* caption, const QRect& place) {
    auto* frame = Place(new QGroupBox(QString::fromUtf8(caption), parent), nullptr, place);
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: #000080; }"));
    return frame;
}

QFrame* AddLine(QWidget* parent, const char* name, int x1, int y, int x2) {
    // The rect spans rows y-1 and y, and both end columns: x1 = 10, x2 = 20 gives a width of 11.
    auto* line = Place(new QFrame(parent), name, QRect(x1, y - 1, x2 - x1 + 1, 2));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void SetCaptionColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void SetEntryBackground(QLineEdit* entry, const QColor& colour) {
    QPalette palette = entry->palette();
    // All three groups are set so the colour holds when the box is disabled or the window is
    // inactive.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    entry->setPalette(palette);
}

void GiveHelpContext(QWidget* container, int topic) {
    // findChildren searches all descendants, not only direct children; the container itself gets
    // no topic.
    for (QWidget* child : container->findChildren<QWidget*>()) {
        // Any topic already set, including 0, is kept, so specific SetHelpContext calls must come
        // before this one.
        if (!child->property(kHelpContextProperty).isValid())
            SetHelpContext(child, topic);
    }
}

void SetNoHelpContext(QWidget* widget) {
    // 0 is a valid property value, unlike an absent one, which is what makes GiveHelpContext skip
    // the control.
    SetHelpContext(widget, 0);
}

} // namespace quorvane::ui
