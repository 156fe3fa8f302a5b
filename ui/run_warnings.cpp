/*
 * Keeps the first kListed notices of a run, each flattened to one line of at most kLineLength
 * characters, and counts all of them for the message.
 */
#include "ui/run_warnings.h"

#include "ui/qt_text.h"

namespace quorvane::ui {

void RunWarnings::Clear() {
    listed_.clear();
    count_ = 0;
}

void RunWarnings::Add(const std::string& message) {
    // Counting comes before the bound check, so notices past the tenth still count in the "ほか"
    // total.
    ++count_;
    if (static_cast<std::size_t>(listed_.size()) >= kListed)
        return;
    QString line = FromUtf8(message);
    for (QChar& c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    if (line.size() > kLineLength) {
        // Cut between characters, never inside a surrogate pair.
        qsizetype cut = kLineLength - 1;
        if (line.at(cut - 1).isHighSurrogate())
            --cut;
        line = line.left(cut) + QStringLiteral("…");
    }
    listed_.append(line);
}

QString RunWarnings::Message() const {
    QString message = QStringLiteral("変換中に %1 件の注意がありました。\n\n").arg(count_);
    message += listed_.join(QLatin1Char('\n'));
    // With 12 notices and 10 listed, the last line reads "…ほか 2 件".
    if (count_ > static_cast<std::size_t>(listed_.size()))
        message +=
            QStringLiteral("\n…ほか %1 件").arg(count_ - static_cast<std::size_t>(listed_.size()));
    return message;
}

} // namespace quorvane::ui
