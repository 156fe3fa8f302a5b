/*
 * Reads and writes the five environment keys of section "Settings" straight from and to the
 * settings file, without going through a settings record. Reading loads the file afresh on each
 * call, and writing goes through UpdateProfileFile, so callers never hold the file's contents
 * between calls.
 */
#include "settings/environment_settings.h"

#include "settings/profile_entries.h"
#include "settings/profile_file.h"

namespace quorvane::settings {
namespace {

constexpr std::string_view kSettings = "Settings";

} // namespace

EnvironmentSettings ReadEnvironmentSettings(std::string_view fileName) {
    // Only the document is taken; the load's state and error are not looked at, so a file that
    // fails to load reads like one without these keys.
    ProfileDocument document = LoadProfileFile(fileName).document;
    EnvironmentSettings environment;
    environment.TextEdit = ReadText(document, kSettings, "TextEdit", "");
    environment.HTMLEdit = ReadText(document, kSettings, "HTMLEdit", "");
    // The fallback "" is not the check value 1, so a missing switch comes back off.
    environment.AutoHTML = ReadCheckValue(document, kSettings, "AutoHTML", "") == 1;
    environment.HeadCheck = ReadCheckValue(document, kSettings, "HeadCheck", "") == 1;
    environment.FutCheck = ReadCheckValue(document, kSettings, "FutCheck", "") == 1;
    return environment;
}

ProfileWrite WriteEnvironmentSettings(const EnvironmentSettings& environment, std::string_view fileName) {
    // All five writes happen in one callback, so they reach the file in a single replacement
    // rather than five.
    return UpdateProfileFile(fileName, [&](ProfileDocument& document) {
        WriteText(document, kSettings, "TextEdit", environment.TextEdit);
        WriteText(document, kSettings, "HTMLEdit", environment.HTMLEdit);
        WriteCheckValue(document, kSettings, "AutoHTML", environment.AutoHTML);
        WriteCheckValue(document, kSettings, "HeadCheck", environment.HeadCheck);
        WriteCheckValue(document, kSettings, "FutCheck", environment.FutCheck);
        return true;
    });
}

} // namespace quorvane::settings
