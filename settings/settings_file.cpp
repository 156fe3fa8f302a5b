/*
 * Moves the main settings between a profile document and a SettingsFields: the window position,
 * the text file options, the conversion rule pairs, the Head and Fut sections, and then the
 * special and extension settings. Loading calls the setters in a fixed order and ends with
 * RefreshAll, and saving writes the same sections in the same order. On load, each section's
 * "Seting" entry decides whether it is read: Head and Fut need exactly 1, and Convert needs any
 * nonzero number. The file-name overloads wrap LoadProfileFile and UpdateProfileFile around the
 * document versions.
 */
#include "settings/settings_file.h"

#include "engine/interfaces/product.h"
#include "settings/defaults.h"
#include "settings/extension_settings.h"
#include "settings/numbered_list.h"
#include "settings/profile_entries.h"
#include "settings/profile_values.h"
#include "settings/special_settings.h"

namespace quorvane::settings {
namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kTextFile = "TextFile";
constexpr std::string_view kConvert = "Convert";
constexpr std::string_view kHead = "Head";
constexpr std::string_view kFut = "Fut";

// The header fields in the order they are read and written, with their keys.
struct KeyedText {
    std::string_view key;
    TextField field;
};
// ReadHead and WriteHead both walk these arrays in order. The colours are kept apart so that
// RefreshColorLabels can run right after them.
constexpr KeyedText kColourlessHeadFields[] = {
    {"Font", TextField::FontText},
    {"BaseSize", TextField::BaseSize},
    {"PictName", TextField::PictName},
};
constexpr KeyedText kColourFields[] = {
    {"BackCol", TextField::BackCol},   {"TextCol", TextField::TextCol},
    {"LinkCol", TextField::LinkCol},   {"LinkCol1", TextField::LinkCol1},
    {"LinkCol2", TextField::LinkCol2},
};

WindowPosition ReadPosition(const ProfileDocument& document) {
    return {ReadNumber(document, kSettings, "Left", "0"), ReadNumber(document, kSettings, "Top", "0")};
}

void ReadRules(SettingsFields& window, const ProfileDocument& document) {
    // A Seting of 0, or none at all, means the rules were never saved, so the default rules are
    // appended instead of reading Count.
    if (ReadNumber(document, kConvert, "Seting", "0") == 0) {
        AppendDefaultRules(window);
        return;
    }
    // Keys count from 1 ("List1-1", "List2-1"), and a count of 0 or below reads nothing. Each pair
    // is appended together so the two lists stay the same length, and a missing key reads as "".
    int count = ReadCount(document, kConvert, "Count", "0");
    for (int i = 1; i <= count; ++i) {
        auto number = static_cast<std::size_t>(i);
        window.AppendListEntry(ListField::List1,
                               ReadText(document, kConvert, ListEntryKey("List1-", number), ""));
        window.AppendListEntry(ListField::List2,
                               ReadText(document, kConvert, ListEntryKey("List2-", number), ""));
    }
}

void ReadHead(SettingsFields& window, const ProfileDocument& document) {
    // A Head section whose Seting is not 1 leaves the window's header fields as they were.
    if (!LoadsSectionValues(document, kHead))
        return;
    for (const KeyedText& entry : kColourlessHeadFields)
        window.SetText(entry.field, ReadText(document, kHead, entry.key, ""));
    for (const KeyedText& entry : kColourFields)
        window.SetText(entry.field, ReadText(document, kHead, entry.key, ""));
    // Runs after all five colours and before HedName, so the swatches are painted from the loaded
    // colours.
    window.RefreshColorLabels();
    window.SetText(TextField::HedName, ReadText(document, kHead, "HedName", ""));
}

void ReadFut(SettingsFields& window, const ProfileDocument& document) {
    if (!LoadsSectionValues(document, kFut))
        return;
    window.SetText(TextField::FutText, ReadText(document, kFut, "FutText", ""));
    ReadNumberedList(document, kFut, "Count", "FutText-", window, ListField::FutList);
    window.SetText(TextField::FutName, ReadText(document, kFut, "FutName", ""));
}

// The flag that decides whether the next start takes a section back: the number in the
// environment switch (`HeadCheck` or `FutCheck`), read as the environment dialog reads it.
double KeepFlag(const ProfileDocument& document, std::string_view switchKey) {
    // ProfileNumber takes the number that the switch's value begins with, and a missing switch
    // reads as "" and so as 0.
    return ProfileNumber(ReadProfileString(document, kSettings, switchKey, "", kCheckReadSize));
}

void WriteRules(const SettingsFields& window, ProfileDocument& document) {
    std::vector<std::string> prefixes = window.ListEntries(ListField::List1);
    std::vector<std::string> replacements = window.ListEntries(ListField::List2);
    // Seting 1 makes the next ReadRules read these lists instead of the defaults.
    WriteNumber(document, kConvert, "Seting", 1);
    // Count comes from List1 alone: a shorter List2 is padded with "", and extra List2 entries are
    // not written.
    WriteNumber(document, kConvert, "Count", static_cast<double>(prefixes.size()));
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        WriteText(document, kConvert, ListEntryKey("List1-", i + 1), prefixes[i]);
        WriteText(document, kConvert, ListEntryKey("List2-", i + 1),
                  i < replacements.size() ? replacements[i] : std::string());
    }
}

void WriteHead(const SettingsFields& window, ProfileDocument& document) {
    // The Seting comes from the HeadCheck switch, not from whether Head was loaded. With HeadCheck
    // "1" the next load reads Head; with "0" it keeps the window's values.
    WriteNumber(document, kHead, "Seting", KeepFlag(document, "HeadCheck"));
    for (const KeyedText& entry : kColourlessHeadFields)
        WriteText(document, kHead, entry.key, window.Text(entry.field));
    for (const KeyedText& entry : kColourFields)
        WriteText(document, kHead, entry.key, window.Text(entry.field));
    WriteText(document, kHead, "HedName", window.Text(TextField::HedName));
}

void WriteFut(const SettingsFields& window, ProfileDocument& document) {
    WriteNumber(document, kFut, "Seting", KeepFlag(document, "FutCheck"));
    WriteText(document, kFut, "FutText", window.Text(TextField::FutText));
    WriteNumberedList(document, kFut, "Count", "FutText-", window.ListEntries(ListField::FutList));
    WriteText(document, kFut, "FutName", window.Text(TextField::FutName));
}

} // namespace

std::string MainWindowCaption() {
    return std::string(engine::kProductName) + " Version " + std::string(engine::kVersionText);
}

void LoadSettings(SettingsFields& window, const ProfileDocument& document) {
    window.SetPosition(ReadPosition(document));
    window.SetCaption(MainWindowCaption());
    window.SetCheck(CheckField::FileAddCheck,
                    ReadCheckValue(document, kTextFile, "FileAddCheck", "1") == 1);
    window.SetText(TextField::FileSepText,
                   ReadText(document, kTextFile, "FileSepText", kDefaultFileSepText));
    ReadRules(window, document);
    ReadHead(window, document);
    ReadFut(window, document);
    ReadSpecialSettings(window, document);
    ReadExtensionSettings(window, document);
    // Called last, so the enable rules and swatches see every loaded value together.
    window.RefreshAll();
}

ProfileFileStatus LoadSettings(SettingsFields& window, std::string_view fileName) {
    LoadedProfile profile = LoadProfileFile(fileName);
    // The document is applied to the fields before the file status goes back to the caller.
    LoadSettings(window, profile.document);
    return profile;
}

bool LoadsSectionValues(const ProfileDocument& document, std::string_view section) {
    // Only a number equal to 1 counts, so 2 or a non-number reads as not loaded.
    return ReadNumber(document, section, "Seting", "0") == 1;
}

void SaveSettings(const SettingsFields& window, ProfileDocument& document) {
    WindowPosition position = window.Position();
    WriteNumber(document, kSettings, "Left", position.Left);
    WriteNumber(document, kSettings, "Top", position.Top);
    WriteCheckValue(document, kTextFile, "FileAddCheck", window.Check(CheckField::FileAddCheck));
    WriteText(document, kTextFile, "FileSepText", window.Text(TextField::FileSepText));
    WriteRules(window, document);
    WriteHead(window, document);
    WriteFut(window, document);
    WriteSpecialSettings(window, document);
    // Last, so that the sections before it stay as they were written before it existed.
    WriteExtensionSettings(window, document);
}

ProfileWrite SaveSettings(const SettingsFields& window, std::string_view fileName) {
    return UpdateProfileFile(fileName, [&](ProfileDocument& document) {
        SaveSettings(window, document);
        return true;
    });
}

WindowPosition ReadWindowPosition(std::string_view fileName) {
    // The whole file is loaded and parsed just to read the Settings position.
    return ReadPosition(LoadProfileFile(fileName).document);
}

} // namespace quorvane::settings
