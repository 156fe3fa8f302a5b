#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>

namespace quorvane::ui {

// The notices of one run, told to the user once it is over, in one message. A hostile archive
// can give a notice for every message in it: only the first few are kept, the rest counted.
//   RunWarnings warnings;
//   warnings.Add("/mail/a.mbox: [本文を読めません]");
//   dialogs.ShowWarning(window, warnings.Message());
class RunWarnings {
public:
    // How many notices the message lists; the rest are counted.
    static constexpr std::size_t kListed = 10;
    // How many characters of a notice the message shows; a longer one ends in "…".
    static constexpr qsizetype kLineLength = 200;

    void Clear();
    // A notice in UTF-8; its line breaks become blanks, so that one notice is one line.
    void Add(const std::string& message);
    [[nodiscard]] bool Empty() const { return count_ == 0; }
    [[nodiscard]] std::size_t Count() const { return count_; }

    // The message: how many notices there were, then the listed ones a line each, then how
    // many more there were.
    //   変換中に 12 件の注意がありました。
    //
    //   /mail/a.mbox: …
    //   …ほか 2 件
    [[nodiscard]] QString Message() const;

private:
    QStringList listed_;
    std::size_t count_ = 0;
};

} // namespace quorvane::ui
