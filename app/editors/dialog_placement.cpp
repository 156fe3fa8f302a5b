/*
 * Centres a dialog over its owner's outer frame: an owner at x 100 and 800 wide, with a dialog 452
 * wide, gives x 274.
 */
#include "app/editors/dialog_placement.h"

#include <QWidget>

namespace quorvane::app {

void CentreOver(QWidget& dialog, const QWidget* owner) {
    if (!owner)
        return;
    QRect ownerFrame = owner->frameGeometry();
    QSize dialogSize = dialog.frameGeometry().size();
    dialog.move(ownerFrame.left() + (ownerFrame.width() - dialogSize.width()) / 2,
                ownerFrame.top() + (ownerFrame.height() - dialogSize.height()) / 2);
}

} // namespace quorvane::app
