#include "settings/batch_settings.h"

#include "engine/cp932.h"
#include "settings/defaults.h"
#include "settings/profile_file.h"
#include "settings/record_fields.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <system_error>

namespace quorvane::settings {
namespace {

constexpr std::string_view kFallback = "; using the first-start settings";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Reads the settings from `fileName` into `batch`, or leaves the first-start settings there
// and explains why.
void LoadInto(BatchSettings& batch, std::string_view fileName, std::string_view shownName,
              bool warnWhenMissing) {
    LoadedProfile profile = LoadProfileFile(fileName);
    if (profile.state != ProfileFileState::Loaded) {
        batch.settings = FirstStartSettings();
        std::string reason = std::system_category().message(profile.error);
        if (profile.state == ProfileFileState::Unreadable)
            batch.warning = "cannot read settings file " + Quoted(shownName) + ": " + reason +
                            std::string(kFallback);
        else if (warnWhenMissing)
            batch.warning = "settings file " + Quoted(shownName) + " not found" +
                            std::string(kFallback);
        return;
    }
    RecordFields fields(batch.settings);
    LoadSettings(fields, profile.document);
    batch.source = std::move(profile.document);
}

} // namespace

BatchSettings LoadBatchSettings(std::optional<std::string_view> settingsFile) {
    BatchSettings batch;
    if (settingsFile) {
        std::string path(*settingsFile);
        if (path.find('/') == std::string::npos)
            path = "./" + path;
        LoadInto(batch, path, *settingsFile, true);
    } else {
        LoadInto(batch, kSettingsFileName, ResolveProfilePath(kSettingsFileName).string(), false);
    }
    return batch;
}

BatchSettings FirstStartBatchSettings() {
    BatchSettings batch;
    batch.settings = FirstStartSettings();
    return batch;
}

std::string FormatSettingsForPrint(const BatchSettings& batch) {
    // Only the two switches that decide the saved `Seting` of "Head" and "Fut" are taken from
    // the source; anything else there (old list entries, unknown keys) is not a setting.
    ProfileDocument scratch;
    for (std::string_view key : {"HeadCheck", "FutCheck"})
        if (std::optional<std::string_view> value = batch.source.Find("Settings", key))
            scratch.Set("Settings", key, *value);
    engine::ConversionSettings record = batch.settings;
    RecordFields fields(record);
    SaveSettings(fields, scratch);

    std::string text = engine::DecodeCp932(scratch.Bytes());
    std::string printed;
    bool inSettings = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.find("\r\n", start), text.size());
        std::string_view line(text.data() + start, end - start);
        start = end + 2;
        if (line.starts_with("["))
            inSettings = line == "[Settings]";
        if (!inSettings)
            printed.append(line).append("\n");
    }
    return printed;
}

} // namespace quorvane::settings
