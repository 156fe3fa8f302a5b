#pragma once

#include "ui/dialog_service.h"

#include <QString>

namespace quorvane::settings {
class SettingsFields;
}

namespace quorvane::ui {

// The dialogs in which the user picks a special-settings file to save to or read from.
[[nodiscard]] FileDialogRequest SpecialSettingsSaveRequest();
[[nodiscard]] FileDialogRequest SpecialSettingsReadRequest();

// The error box's text when the special settings could not be saved: the file and the
// system's reason.
//   "特殊設定を保存できません: /home/u/a.ini (Permission denied)"
[[nodiscard]] QString SpecialSettingsNotSavedMessage(const QString& path, int error);

// The special-settings commands of the fifth tab: save them to a file the user picks, read
// them from one, or reset them to their defaults. A cancelled dialog changes nothing.
class SpecialSettingsCommands {
public:
    SpecialSettingsCommands(QWidget* window, settings::SettingsFields& fields,
                            DialogService& dialogs);

    // A file that cannot be written is reported, and left as it was.
    void Save();
    // A file that is missing or unreadable gives the special defaults, as a first start does.
    void Read();
    void Reset();

private:
    QWidget* window_;
    settings::SettingsFields& fields_;
    DialogService& dialogs_;
};

} // namespace quorvane::ui
