#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace quorvane::ui {

// The window's controls are placed at fixed places in pixels at 96 dots per inch, relative to
// their container; each is named after its setting (its object name), so that the settings
// store, the tests and the shell find it by that name. Captions are UTF-8.

QLabel* AddLabel(QWidget* parent, const char* name, const char* caption, const QRect& place);
// An entry box keeps one line (a pasted line break becomes a blank) and draws its text, when
// disabled, in a grey that can be read on kUnavailableGrey.
QLineEdit* AddEntry(QWidget* parent, const char* name, const QRect& place);
// Enter on a focused button presses it; elsewhere Enter presses the window's default button.
QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, const QRect& place);
QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption, const QRect& place,
                    bool ticked);
// A list of single selection, in the order of adding; an entry wider than the list scrolls
// sideways and shows whole in a tool tip.
QListWidget* AddList(QWidget* parent, const char* name, const QRect& place);
// A drop-down list of fixed choices, in the order given, that cannot be typed into; the first
// choice is chosen.
QComboBox* AddDropDown(QWidget* parent, const char* name,
                       std::initializer_list<const char*> choices, const QRect& place);
// A frame whose caption is drawn in navy.
QGroupBox* AddFrame(QWidget* parent, const char* caption, const QRect& place);
// An etched horizontal line from x1 to x2 at height y.
QFrame* AddLine(QWidget* parent, const char* name, int x1, int y, int x2);

// Draws a label's caption in `colour`, for the window's hints (maroon, #800000).
void SetCaptionColour(QLabel* label, const QColor& colour);
inline const QColor kHintMaroon{0x80, 0x00, 0x00};

// Paints an entry box's background, whether it is enabled or not.
void SetEntryBackground(QLineEdit* entry, const QColor& colour);
// The background of a disabled entry box whose field does not apply.
inline const QColor kUnavailableGrey{0xC0, 0xC0, 0xC0};
// The text of a disabled entry box, in a grey that reads on kUnavailableGrey: drawn, it measures
// about 4 : 1 against it, where the style's own disabled grey gave 1.0 to 1.2 : 1.
inline const QColor kUnavailableText{0x55, 0x55, 0x55};

// Gives every control under `container` that has no help topic of its own the topic `topic`.
void GiveHelpContext(QWidget* container, int topic);
// Marks a control as having no help topic, so that GiveHelpContext passes it by.
void SetNoHelpContext(QWidget* widget);

} // namespace quorvane::ui
