#pragma once

#include "engine/conversion_settings.h"
#include "settings/profile_document.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::settings {

// The settings of a batch run, as the batch converter finds them.
struct BatchSettings {
    engine::ConversionSettings settings;
    ProfileDocument source; // the file the settings came from; empty for the defaults
    std::string warning;    // one line for stderr (UTF-8, no line end); empty when all is well
};

// The settings for a batch run, read with the rules of the program's start (everything
// LoadSettings fills, the special settings included; window position and caption aside).
//   - `settingsFile` given (--settings FILE): that file. A name without a "/" is taken in the
//     working folder, as anywhere on a command line, not in the profile folder. A missing or
//     unreadable file gives the first-start settings and a warning.
//   - nothing given: the user's settings file (Quorvane.INI in the profile folder) when it
//     exists, else the first-start settings without a warning; a settings file that exists but
//     cannot be read gives the first-start settings and a warning.
//   BatchSettings batch = LoadBatchSettings(std::nullopt);
//   if (!batch.warning.empty()) std::cerr << "quorvane-convert: " << batch.warning << '\n';
[[nodiscard]] BatchSettings LoadBatchSettings(std::optional<std::string_view> settingsFile);

// The first-start settings with no source and no warning, for --no-settings.
[[nodiscard]] BatchSettings FirstStartBatchSettings();

// The settings of `batch` in the form the settings file holds them, as the program's exit
// would write them: sections "TextFile", "Convert", "Head", "Fut" and "Option", each header
// line followed by one key=value line per key, UTF-8 with LF line ends. The `Seting` of "Head"
// and "Fut" is what an exit would write from `HeadCheck` and `FutCheck` of `batch.source`.
// Values are shown as stored, so a character the settings file keeps as a reference shows
// as that reference ("&#9731;"). Made by the same code that saves the settings file.
// Section "Extension" comes last, after "Option", as the exit writes it.
//   [TextFile]
//   FileAddCheck=1
//   FileSepText=<HR SIZE=8>
//   [Convert]
//   ...
[[nodiscard]] std::string FormatSettingsForPrint(const BatchSettings& batch);

} // namespace quorvane::settings
