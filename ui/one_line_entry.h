#pragma once

#include <QString>

class QLineEdit;

namespace quorvane::ui {

// `text` with each line break (CR LF, a lone CR or a lone LF) replaced by one blank, and
// `cursor`, a position in `text`, moved to the same place in the result.
//   "a\r\nb\nc"  ->  "a b c"
[[nodiscard]] QString LineBreaksAsBlanks(const QString& text, int& cursor);

// `text` as a one-line box keeps it after an insertion that left `cursor` behind the inserted
// text: the line breaks that end the inserted text (just before the cursor, with no line break
// after it) are dropped, as a copied line or path brings its line end along; every other line
// break becomes a blank, as LineBreaksAsBlanks makes it. `cursor` moves with the text.
//   "C:\a.txt\r\n", cursor 10  ->  "C:\a.txt", cursor 8
//   "one\ntwo\n", cursor 8        ->  "one two", cursor 7
[[nodiscard]] QString AsOneLine(const QString& text, int& cursor);

// Makes `entry` keep one line, as one-line boxes do on other desktops: a text that reaches it
// (pasted, dropped, or set from code) loses the line breaks it ends with, and its other line
// breaks become blanks (AsOneLine), so no field of a page ever holds a bare line break inside
// its CR LF lines, and a pasted file name does not end in a blank no one sees.
void KeepOneLine(QLineEdit* entry);

} // namespace quorvane::ui
