#pragma once

class QWidget;

namespace quorvane::app {

// Places `dialog` centred over `owner`: its left edge at the owner's left edge plus half the
// difference of the two outer widths, its top edge likewise from the heights. Without an owner
// the dialog stays where the system puts it.
void CentreOver(QWidget& dialog, const QWidget* owner);

} // namespace quorvane::app
