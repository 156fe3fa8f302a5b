#include "app/window_placement.h"

#include <QWidget>

namespace quorvane::app {

void CentreOver(QWidget& dialog, const QWidget* owner) {
    if (owner == nullptr)
        return;
    const QRect outer = owner->frameGeometry();
    // Before it is first shown a dialog has no frame yet; the owner's frame margins are the
    // best estimate of the one it will get.
    const QSize ownerFrame = outer.size() - owner->geometry().size();
    const QSize dialogOuter =
        dialog.isVisible() ? dialog.frameGeometry().size() : dialog.size() + ownerFrame;
    dialog.move(outer.left() + (outer.width() - dialogOuter.width()) / 2,
                outer.top() + (outer.height() - dialogOuter.height()) / 2);
}

} // namespace quorvane::app
