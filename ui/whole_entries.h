#pragma once

#include <QStringList>

class QFont;
class QListWidget;

namespace quorvane::ui {

// Lets `list` show entries wider than itself: it scrolls sideways to the widest entry, and an
// entry that is cut at either edge shows whole in a tool tip (a long input path keeps its file
// name at the right, a long special entry its end), in lines no wider than the screen.
void ShowWholeEntries(QListWidget* list);

// `text` in lines of at most `width` pixels in `font`, broken where the line breaking rules
// allow and anywhere in a run too long for one line; the lines joined give `text` again.
[[nodiscard]] QStringList WrappedLines(const QString& text, const QFont& font, int width);

} // namespace quorvane::ui
