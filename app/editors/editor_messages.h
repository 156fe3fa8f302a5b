#pragma once

#include <QString>

namespace quorvane::app {

// The message for a failed association lookup, or the empty text for a code that has none (the
// editors then show nothing).
//   2  -> "関連付けされたファイルが見つかりませんでした。"
//   31 -> "指定されたファイルに対する関連付けがありません。"
[[nodiscard]] QString AssociationFailureMessage(int code);

// A named editor that could not be started: the setting as the user gave it, with the system's
// reason.
//   "エディタを起動できません: /opt/edit/bin/edit (execv: No such file or directory)"
[[nodiscard]] QString EditorNotStartedMessage(const QString& program, const QString& reason);

// The program that the desktop associates with the file could not be started.
//   "関連付けされたプログラムを起動できません: Text Editor (Failed to execute ...)"
[[nodiscard]] QString AssociatedProgramNotStartedMessage(const QString& program,
                                                         const QString& reason);

} // namespace quorvane::app
