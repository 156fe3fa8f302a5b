#pragma once

#include "settings/profile_document.h"
#include "settings/profile_file.h"
#include "settings/settings_fields.h"

#include <string>
#include <string_view>

namespace quorvane::settings {

// The settings file: every setting that outlives a run of the program. A bare name, so it lies
// in the profile folder (see ResolveProfilePath). Its absence is the normal state before the
// first exit.
inline constexpr std::string_view kSettingsFileName = "Quorvane.INI";

// The main window's caption, set when the settings are loaded.
//   "Quorvane Version 1.21"
[[nodiscard]] std::string MainWindowCaption();

// Fills a freshly opened window (empty texts and lists) from the settings in `document`, in
// this order: the position from `Left` and `Top` of "Settings"; the caption; `FileAddCheck`
// (default on) and `FileSepText` (default "<HR SIZE=8>") of "TextFile"; the rules of "Convert"
// (the default rules when its `Seting` reads as 0 or is missing, else `Count` pairs of
// `List1-`i and `List2-`i); the header fields of "Head" only when its `Seting` is exactly 1,
// followed by `RefreshColorLabels` before `HedName`; the footer fields of "Fut" only when its
// `Seting` is exactly 1; the special settings (ReadSpecialSettings); the extension settings
// of "Extension" (ReadExtensionSettings); and last `RefreshAll`.
// Fields not loaded keep their empty text. Every text comes back whole, whatever its length;
// a check value ticks its box only when it reads as 1 (so "2" or "yes" leave it clear).
void LoadSettings(SettingsFields& window, const ProfileDocument& document);

// The same from the settings file `fileName`. A missing file (the first start) or one that
// cannot be read gives the first-start settings. Returns how the file was found, so that the
// window can tell the user about a file found in another form than code page 932.
ProfileFileStatus LoadSettings(SettingsFields& window,
                               std::string_view fileName = kSettingsFileName);

// Whether LoadSettings takes the values of section "Head" or "Fut" (`section`) from `document`:
// only when its `Seting` reads as exactly 1; otherwise those fields stay empty.
[[nodiscard]] bool LoadsSectionValues(const ProfileDocument& document, std::string_view section);

// Writes every persisted setting of `window` into `document`, in this order: `Left` and `Top`
// of "Settings"; "TextFile"; "Convert" with `Seting` "1", `Count` and the rule pairs; "Head"
// with `Seting` set to the number in `HeadCheck` of "Settings" ("0" when missing) and all
// header fields whatever that flag; "Fut" likewise from `FutCheck`, with `Count` and the
// footer lines; then the special settings (WriteSpecialSettings); and last "Extension"
// (WriteExtensionSettings), so that a new file holds it after every other section and the
// bytes before it are those of a file without it. Entry keys beyond a list's
// new count, and every other key and section, stay in the document.
void SaveSettings(const SettingsFields& window, ProfileDocument& document);

// The same into the settings file `fileName`, created with its folder as needed, in one atomic
// replacement: the file is either left as it was or holds every setting. Fails with the
// system's reason when the file cannot be read or written, in which case the settings of this
// run are lost and the window tells the user so.
[[nodiscard]] ProfileWrite SaveSettings(const SettingsFields& window,
                          std::string_view fileName = kSettingsFileName);

// The main window's saved position, as the splash reads it before the window exists: `Left`
// and `Top` of "Settings", 0 where missing or not a number.
[[nodiscard]] WindowPosition ReadWindowPosition(std::string_view fileName = kSettingsFileName);

} // namespace quorvane::settings
