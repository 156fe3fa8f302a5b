#include "ui/one_line_entry.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace quorvane::ui {
namespace {

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A line edit runs its validator on every change of its text, whatever made it; this one
// accepts every text once its line breaks are blanks.
class OneLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        if (std::any_of(input.cbegin(), input.cend(), IsLineBreak))
            input = AsOneLine(input, pos);
        return Acceptable;
    }
};

} // namespace

QString LineBreaksAsBlanks(const QString& text, int& cursor) {
    QString joined;
    joined.reserve(text.size());
    int movedCursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // The two characters of a CR LF make one blank.
            if (i + 1 < cursor)
                --movedCursor;
            ++i;
        }
        joined.append(IsLineBreak(c) ? QChar(QLatin1Char(' ')) : c);
    }
    cursor = movedCursor;
    return joined;
}

QString AsOneLine(const QString& text, int& cursor) {
    qsizetype end = std::clamp<qsizetype>(cursor, 0, text.size());
    if (end < text.size() && IsLineBreak(text.at(end)))
        return LineBreaksAsBlanks(text, cursor);
    qsizetype start = end;
    while (start > 0 && IsLineBreak(text.at(start - 1)))
        --start;
    QString kept = text.left(start) + text.mid(end);
    int movedCursor = static_cast<int>(start);
    QString joined = LineBreaksAsBlanks(kept, movedCursor);
    cursor = movedCursor;
    return joined;
}

void KeepOneLine(QLineEdit* entry) {
    entry->setValidator(new OneLineValidator(entry));
}

} // namespace quorvane::ui
