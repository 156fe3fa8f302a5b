#include "settings/batch_settings.h"

#include "engine/texts/cp932.h"
#include "settings/defaults.h"
#include "settings/profile_text_form.h"
#include "settings/record_fields.h"
#include "settings/settings_file.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace quorvane::settings {
namespace {

constexpr std::string_view kSettings = "Settings";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A command-line file name: one without a "/" lies in the working folder, not in the profile
// folder where a bare name would be looked for.
std::string CommandLinePath(std::string_view fileName) {
    std::string path(fileName);
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    return path;
}

// Reads the settings from `fileName` into `batch`, or leaves the first-start settings there
// and explains why.
void LoadInto(BatchSettings& batch, std::string_view fileName, std::string_view shownName,
              bool mayBeMissing) {
    batch.settings = FirstStartSettings();
    LoadedProfile profile = LoadProfileFile(fileName);
    if (profile.state == ProfileFileState::Missing && mayBeMissing)
        return;
    if (profile.state != ProfileFileState::Loaded) {
        batch.error = "cannot read settings file " + Quoted(shownName) + ": " +
                      ProfileFileReason(profile.error);
        return;
    }
    if (profile.form != ProfileTextForm::Cp932)
        batch.warning = "settings file " + Quoted(shownName) + " is in " +
                        std::string(ProfileTextFormName(profile.form)) +
                        ", not in code page 932 as expected; read as " +
                        std::string(ProfileTextFormName(profile.form)) +
                        " (--save-settings writes it in the expected form)";
    batch.settings = {};
    RecordFields fields(batch.settings);
    LoadSettings(fields, profile.document);
    batch.source = std::move(profile.document);
}

// `bytes` without the lines of section `section`, header included.
std::string WithoutSection(std::string_view bytes, std::string_view section) {
    std::string kept;
    bool inSection = false;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        end = end == std::string_view::npos ? bytes.size() : end + 2;
        std::string_view line = bytes.substr(start, end - start);
        start = end;
        if (line.starts_with("[")) {
            std::string_view name = line.substr(1);
            inSection = FoldProfileName(name.substr(0, name.find(']'))) == FoldProfileName(section);
        }
        if (!inSection)
            kept.append(line);
    }
    return kept;
}

} // namespace

BatchSettings LoadBatchSettings(std::optional<std::string_view> settingsFile) {
    BatchSettings batch;
    if (settingsFile)
        LoadInto(batch, CommandLinePath(*settingsFile), *settingsFile, false);
    else
        LoadInto(batch, kSettingsFileName, ResolveProfilePath(kSettingsFileName).string(), true);
    return batch;
}

BatchSettings FirstStartBatchSettings() {
    BatchSettings batch;
    batch.settings = FirstStartSettings();
    return batch;
}

ProfileDocument SettingsFileForRun(const BatchSettings& batch) {
    // The save takes the `Seting` of "Head" and "Fut" from the keep flags in "Settings": set
    // them to what this run uses, and leave the section out afterwards.
    ProfileDocument scratch;
    for (auto [section, keepFlag] : {std::pair{"Head", "HeadCheck"}, std::pair{"Fut", "FutCheck"}})
        scratch.Set(kSettings, keepFlag, LoadsSectionValues(batch.source, section) ? "1" : "0");
    engine::ConversionSettings record = batch.settings;
    RecordFields fields(record);
    SaveSettings(fields, scratch);
    return ProfileDocument(WithoutSection(scratch.Bytes(), kSettings));
}

std::string FormatSettingsForPrint(const BatchSettings& batch) {
    std::string text = engine::DecodeCp932(SettingsFileForRun(batch).Bytes());
    std::string printed;
    printed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            printed += text[i];
    return printed;
}

ProfileWrite SaveSettingsForRun(const BatchSettings& batch, std::string_view fileName) {
    // The save would make a missing folder, as the profile folder needs; a command line that
    // names a folder that is not there has a typing error in it.
    std::string path = CommandLinePath(fileName);
    struct stat folder {};
    if (::stat(std::filesystem::path(path).parent_path().c_str(), &folder) != 0)
        return ProfileWrite::Failed(errno);
    if (!S_ISDIR(folder.st_mode))
        return ProfileWrite::Failed(ENOTDIR);
    return SaveProfileFile(path, SettingsFileForRun(batch));
}

} // namespace quorvane::settings
