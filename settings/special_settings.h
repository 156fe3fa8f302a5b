#pragma once

#include "settings/profile_document.h"
#include "settings/profile_file.h"
#include "settings/settings_fields.h"

#include <string_view>

namespace quorvane::settings {

// The special settings: section "Option" of a profile file, which is the settings file at start
// and exit, or any file the user picks to save them to or read them from. Only that section is
// read or written; the file's other sections stay as they are.

// Fills the eleven special settings from section "Option" of `document`. When its `Seting`
// is not exactly 1 (also when the section or the file is missing, or the file belongs to
// another program) the special defaults are set instead. Otherwise each title, count, list
// entry, check value and text is read in the window's order; a missing title or list entry
// reads as empty, a missing `SkipCheck` or `SepLineDel` as on, a missing `SepCheckText` as
// "Message:" and a missing `ChildFileName` as "Chil". Each list is cleared only once its count
// has been read. Either way `RefreshSpecial` is applied last, since the lists were replaced.
void ReadSpecialSettings(SettingsFields& fields, const ProfileDocument& document);

// The same from the profile file `fileName` (a bare name lies in the profile folder, see
// ResolveProfilePath). A file that is missing or cannot be read gives the special defaults.
// Returns how the file was found; the window reports nothing either way.
ProfileFileState ReadSpecialSettings(SettingsFields& fields, std::string_view fileName);

// Writes the eleven special settings into section "Option" of `document`: `Seting` "1", then
// each title with its count and entries, `SkipCheck`, the skip list, `SepCheckText`,
// `SepLineDel` and `ChildFileName`. Texts are written unchanged; entry keys beyond a list's new
// count stay behind.
void WriteSpecialSettings(const SettingsFields& fields, ProfileDocument& document);

// The same into the profile file `fileName`, created with its folder as needed, in one atomic
// replacement. Fails with the system's reason, leaving the file as it was, when it cannot be
// read or written, so that the window can tell the user.
[[nodiscard]] ProfileWrite WriteSpecialSettings(const SettingsFields& fields, std::string_view fileName);

// The reset command: sets the special defaults in the window's order and applies
// `RefreshSpecial`. Touches no file and no other setting.
void ResetSpecialSettings(SettingsFields& fields);

} // namespace quorvane::settings
