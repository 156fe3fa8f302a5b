#pragma once

#include <QString>

class QLineEdit;

namespace quorvane::ui {

// `text` with each line break (CR LF, a lone CR or a lone LF) replaced by one blank, and
// `cursor`, a position in `text`, moved to the same place in the result.
//   "a\r\nb\nc"  ->  "a b c"
[[nodiscard]] QString LineBreaksAsBlanks(const QString& text, int& cursor);

// Makes `entry` keep one line, as one-line boxes do on other desktops: a line break that
// reaches it (pasted, dropped, or set from code) becomes a blank, so no field of a page ever
// holds a bare line break inside its CR LF lines.
void KeepOneLine(QLineEdit* entry);

} // namespace quorvane::ui
