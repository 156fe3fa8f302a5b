#pragma once

#include "settings/settings_file.h"

#include <string>
#include <string_view>

namespace quorvane::settings {

// The environment settings: the program's own switches and outside editors, kept in section
// "Settings" of the settings file and written as soon as the environment dialog is confirmed.
struct EnvironmentSettings {
    std::string TextEdit;   // path of the outside text editor; empty for none
    std::string HTMLEdit;   // path of the outside HTML editor; empty for none
    bool AutoHTML = false;  // open the HTML editor when a conversion has finished
    bool HeadCheck = false; // the header settings saved at exit come back at the next start
    bool FutCheck = false;  // the same for the footer settings
};

// Reads the five keys of "Settings", in the order `TextEdit`, `HTMLEdit`, `AutoHTML`,
// `HeadCheck`, `FutCheck`. The two paths come back whole (empty when missing); a switch is on
// only when its value reads as the check value 1, so a missing one is off. The editor launchers
// call this afresh each time, so a change takes effect at once.
[[nodiscard]] EnvironmentSettings ReadEnvironmentSettings(
    std::string_view fileName = kSettingsFileName);

// Writes all five keys in the same order, the paths as they stand and the switches as "1" or
// "0", in one atomic replacement of the file. Fails with the system's reason, leaving the file
// as it was, when it cannot be read or written; the dialog then tells the user and closes all
// the same.
[[nodiscard]] ProfileWrite WriteEnvironmentSettings(const EnvironmentSettings& environment,
                                                    std::string_view fileName = kSettingsFileName);

} // namespace quorvane::settings
