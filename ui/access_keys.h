#pragma once

class QWidget;

namespace quorvane::ui {

// Alt with a letter is an access key. One whose control is disabled (or hidden) presses
// nothing, and Qt then hands the key to the control that has the focus, which would type the
// letter into an entry box ("Subjecto"), move a list or change a drop-down. Within `window`
// (and for as long as it lives) such a key does nothing instead. Keys with Ctrl (AltGr on some
// keyboards) are left alone.
void GuardAccessKeys(QWidget* window);

} // namespace quorvane::ui
