#include "ui/pinned_check.h"

namespace quorvane::ui {

PinnedCheck::PinnedCheck(QWidget* parent, const char* name, const char* caption, const QRect& place)
    : QCheckBox(QString::fromUtf8(caption), parent) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(place);
    // A click can reach only an unpinned box, so every change while unpinned is the choice.
    connect(this, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!pinned_)
            choice_ = ticked;
    });
}

void PinnedCheck::SetChoice(bool ticked) {
    choice_ = ticked;
    if (!pinned_)
        setChecked(ticked);
}

void PinnedCheck::Pin(bool pinned) {
    if (pinned == pinned_)
        return;
    pinned_ = pinned;
    setEnabled(!pinned);
    setChecked(pinned || choice_);
}

} // namespace quorvane::ui
