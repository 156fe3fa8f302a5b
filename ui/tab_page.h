#pragma once

#include <QWidget>

namespace quorvane::ui {

// A page of the window's tab control. Its controls are placed relative to the tab control's
// top-left corner, the tab strip included, so that each page keeps one set of coordinates
// whatever height the style gives the strip: they sit on a canvas that the page moves so
// that the canvas's corner stays on the tab control's corner.
class TabPage : public QWidget {
    Q_OBJECT

public:
    // `tabControl` is the tab control the page will be added to.
    explicit TabPage(QWidget* tabControl);

    // The container of the page's controls, in tab control coordinates.
    [[nodiscard]] QWidget* Canvas() const { return canvas_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void AlignCanvas();

    QWidget* tabControl_;
    QWidget* canvas_;
};

} // namespace quorvane::ui
