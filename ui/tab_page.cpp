/*
 * Keeps the page's canvas on the tab control's top-left corner: on each resize, move or show, it
 * maps the control's origin into page coordinates and sizes the canvas to the whole control.
 */
#include "ui/tab_page.h"

namespace quorvane::ui {

TabPage::TabPage(QWidget* tabControl)
    : QWidget(tabControl), tabControl_(tabControl), canvas_(new QWidget(this)) {
    canvas_->setObjectName(QStringLiteral("canvas"));
}

void TabPage::AlignCanvas() {
    QPoint corner = mapFrom(tabControl_, QPoint(0, 0));
    canvas_->setGeometry(QRect(corner, tabControl_->size()));
}

void TabPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AlignCanvas();
}

void TabPage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    AlignCanvas();
}

void TabPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AlignCanvas();
}

} // namespace quorvane::ui
