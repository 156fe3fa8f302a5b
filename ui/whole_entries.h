#pragma once

class QListWidget;

namespace quorvane::ui {

// Lets `list` show entries wider than itself: it scrolls sideways to the widest entry, and an
// entry that is cut at either edge shows whole in a tool tip (a long input path keeps its file
// name at the right, a long special entry its end).
void ShowWholeEntries(QListWidget* list);

} // namespace quorvane::ui
