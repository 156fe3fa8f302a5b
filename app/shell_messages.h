#pragma once

#include "settings/profile_text_form.h"

#include <QString>

namespace quorvane::app {

// The texts the application shell shows. Paths are shown in full; reasons are the system's.

// The exit command's question while typed input has not been converted: three lines, each
// after the first begun by a CR.
[[nodiscard]] QString UnconvertedInputQuestion();

// The full path of the settings file, as the user would look for it; its bare name when no
// folder can be found for it.
[[nodiscard]] QString SettingsFilePath();

// The settings file at `path` was found in `form`, not in code page 932: it was read as such,
// and the next save of the settings writes it in code page 932.
[[nodiscard]] QString SettingsFileFormMessage(const QString& path, settings::ProfileTextForm form);

// The settings were not written at exit; the program ends all the same.
[[nodiscard]] QString SettingsNotSavedMessage(const QString& path, int error);

// The environment settings were not written when the dialog was confirmed.
[[nodiscard]] QString EnvironmentNotSavedMessage(const QString& path, int error);

} // namespace quorvane::app
