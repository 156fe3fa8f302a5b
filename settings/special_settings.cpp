/*
 * Loads and stores the special settings, which are the keys of section "Option" of a profile
 * document, and lets that section's `Seting` flag decide whether the stored values or the special
 * defaults fill the window. The document overloads do all the work. The file overloads wrap them
 * with LoadProfileFile or UpdateProfileFile, so the other sections of the file are left alone.
 * Every read path, and the reset, ends with RefreshSpecial.
 */
#include "settings/special_settings.h"

#include "settings/defaults.h"
#include "settings/numbered_list.h"
#include "settings/profile_entries.h"

namespace quorvane::settings {
namespace {

constexpr std::string_view kOption = "Option";

} // namespace

void ReadSpecialSettings(SettingsFields& fields, const ProfileDocument& document) {
    // The default "0" sends a missing flag down the defaults path, and so does any value but
    // exactly 1: "2" still gives the defaults.
    if (ReadNumber(document, kOption, "Seting", "0") != 1) {
        SetSpecialDefaults(fields);
        // The refresh is needed here too, because SetSpecialDefaults replaced the lists.
        fields.RefreshSpecial();
        return;
    }
    fields.SetText(TextField::SubjectTitle, ReadText(document, kOption, "SubjectTitle", ""));
    ReadNumberedList(document, kOption, "SubjectCount", "SubjectList-", fields,
                     ListField::SubjectList);
    fields.SetText(TextField::DateTitle, ReadText(document, kOption, "DateTitle", ""));
    ReadNumberedList(document, kOption, "DateCount", "DateList-", fields, ListField::DateList);
    fields.SetText(TextField::SendNameTitle, ReadText(document, kOption, "SendNameTitle", ""));
    ReadNumberedList(document, kOption, "SendNameCount", "SendNameList-", fields,
                     ListField::SendNameList);
    // A missing key reads as "1", so the box is ticked; any stored value other than 1 leaves it
    // clear.
    fields.SetCheck(CheckField::SkipCheck, ReadCheckValue(document, kOption, "SkipCheck", "1") == 1);
    ReadNumberedList(document, kOption, "SkipCount", "SkipList-", fields, ListField::SkipList);
    fields.SetText(TextField::SepCheckText,
                   ReadText(document, kOption, "SepCheckText", SpecialDefaults::SepCheckText));
    fields.SetCheck(CheckField::SepLineDel,
                    ReadCheckValue(document, kOption, "SepLineDel", "1") == 1);
    fields.SetText(TextField::ChildFileName,
                   ReadText(document, kOption, "ChildFileName", SpecialDefaults::ChildFileName));
    fields.RefreshSpecial();
}

// The document is read even when the load did not succeed, so what the window gets then depends
// only on what that document holds.
ProfileFileState ReadSpecialSettings(SettingsFields& fields, std::string_view fileName) {
    LoadedProfile profile = LoadProfileFile(fileName);
    ReadSpecialSettings(fields, profile.document);
    return profile.state;
}

void WriteSpecialSettings(const SettingsFields& fields, ProfileDocument& document) {
    // Writing the flag as 1 means a later ReadSpecialSettings takes these values instead of the
    // defaults.
    WriteNumber(document, kOption, "Seting", 1);
    WriteText(document, kOption, "SubjectTitle", fields.Text(TextField::SubjectTitle));
    WriteNumberedList(document, kOption, "SubjectCount", "SubjectList-",
                      fields.ListEntries(ListField::SubjectList));
    WriteText(document, kOption, "DateTitle", fields.Text(TextField::DateTitle));
    WriteNumberedList(document, kOption, "DateCount", "DateList-",
                      fields.ListEntries(ListField::DateList));
    WriteText(document, kOption, "SendNameTitle", fields.Text(TextField::SendNameTitle));
    WriteNumberedList(document, kOption, "SendNameCount", "SendNameList-",
                      fields.ListEntries(ListField::SendNameList));
    WriteCheckValue(document, kOption, "SkipCheck", fields.Check(CheckField::SkipCheck));
    WriteNumberedList(document, kOption, "SkipCount", "SkipList-",
                      fields.ListEntries(ListField::SkipList));
    WriteText(document, kOption, "SepCheckText", fields.Text(TextField::SepCheckText));
    WriteCheckValue(document, kOption, "SepLineDel", fields.Check(CheckField::SepLineDel));
    WriteText(document, kOption, "ChildFileName", fields.Text(TextField::ChildFileName));
}

ProfileWrite WriteSpecialSettings(const SettingsFields& fields, std::string_view fileName) {
    // The edit runs on the document already in the file, so sections other than "Option" are
    // written back as they were found.
    return UpdateProfileFile(fileName, [&](ProfileDocument& document) {
        WriteSpecialSettings(fields, document);
        return true;
    });
}

// Unlike the read paths, the reset looks at no document.
void ResetSpecialSettings(SettingsFields& fields) {
    SetSpecialDefaults(fields);
    fields.RefreshSpecial();
}

} // namespace quorvane::settings
