#pragma once

class QWidget;

namespace quorvane::app {

// Places `dialog` centred over `owner`, whose outer frame gives the reference: the dialog's
// left edge is the owner's left edge plus half the difference of their widths, and its top edge
// likewise from the heights. The dialogs open over the main window wherever that stands, also
// partly off the screen. Without an owner nothing moves.
void CentreOver(QWidget& dialog, const QWidget* owner);

} // namespace quorvane::app
