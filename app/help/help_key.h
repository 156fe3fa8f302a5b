#pragma once

class QApplication;

namespace quorvane::app {

class HelpViewer;

// Makes F1 the help key in every window of the program, dialogs included: it opens the topic
// of the control that has the focus, found in its help number (ui::HelpContextOf) or, failing
// that, in the nearest control around it within the same window; the contents where none has a
// number. The key works for as long as `viewer` lives.
void InstallHelpKey(QApplication& application, HelpViewer& viewer);

} // namespace quorvane::app
