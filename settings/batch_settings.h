#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "settings/profile_document.h"
#include "settings/profile_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::settings {

// The settings of a batch run, as the batch converter finds them.
struct BatchSettings {
    engine::ConversionSettings settings;
    ProfileDocument source; // the file the settings came from; empty for the defaults
    std::string error;      // why the settings cannot be had; the run must not go on then
    std::string warning;    // one line for stderr (UTF-8, no line end); empty when all is well
};

// The settings for a batch run, read with the rules of the program's start (everything
// LoadSettings fills, the special settings included; window position and caption aside).
// Messages are one line of UTF-8 without the program's name or a line end.
//   - `settingsFile` given (--settings FILE): that file. A name without a "/" is taken in the
//     working folder, as anywhere on a command line, not in the profile folder. A file that is
//     missing, cannot be read or is not a regular file is an error.
//   - nothing given: the user's settings file (Quorvane.INI in the profile folder) when it
//     exists, else the first-start settings, quietly (a first start). A settings file that
//     exists but cannot be read is an error: a run with other settings than the user keeps
//     would write other pages than the window does.
//   - a file in UTF-8 with a byte order mark or in UTF-16 is read as the text it holds, with a
//     warning that it is not in the expected form.
//   BatchSettings batch = LoadBatchSettings(std::nullopt);
//   if (!batch.error.empty()) { std::cerr << "quorvane-convert: " << batch.error << '\n'; ... }
[[nodiscard]] BatchSettings LoadBatchSettings(std::optional<std::string_view> settingsFile);

// The first-start settings with no source and no warning, for --no-settings.
[[nodiscard]] BatchSettings FirstStartBatchSettings();

// The settings file that gives the same run as `batch`: every section that the program's exit
// writes but "Settings" (so "TextFile", "Convert", "Head", "Fut", "Option" and, last, "Extension"), each header line followed by one key=value line per key, code page 932
// with CR LF. `Seting` of "Head" and "Fut" is "1" exactly when the run uses that section's
// values, i.e. when they were loaded from the source; the window's keep flags `HeadCheck` and
// `FutCheck` are for its own next start and play no part. Made by the same code that saves the
// settings file, so that the file reads back to the same settings.
[[nodiscard]] ProfileDocument SettingsFileForRun(const BatchSettings& batch);

// The same for reading: UTF-8 with LF line ends. Values are shown as stored, so a character
// the settings file keeps as a reference shows as that reference ("&#9731;").
//   [TextFile]
//   FileAddCheck=1
//   FileSepText=<HR SIZE=8>
//   [Convert]
//   ...
[[nodiscard]] std::string FormatSettingsForPrint(const BatchSettings& batch);

// Writes SettingsFileForRun to `fileName` (a name without a "/" in the working folder) in one
// atomic replacement, as SaveProfileFile does. Fails with the system's reason, leaving any old
// file as it was; a missing folder is not made (ENOENT).
[[nodiscard]] ProfileWrite SaveSettingsForRun(const BatchSettings& batch,
                                              std::string_view fileName);

} // namespace quorvane::settings
