#pragma once

class QTabWidget;
class QWidget;

namespace quorvane::ui {

// The window's tab control `SSTab1`, at the top of the window. Its tabs are kept low enough
// that the first row of every page, 24 pixels below the control's top edge, stays in view.
QTabWidget* AddTabControl(QWidget* window);

} // namespace quorvane::ui
