#include "settings/extension_settings.h"

#include "settings/profile_entries.h"

#include <cmath>

namespace quorvane::settings {
namespace {

constexpr std::string_view kExtension = "Extension";

// One key of the section: a drop-down's choice or a check box.
struct ExtensionKey {
    bool isChoice;
    ChoiceField choice;
    CheckField check;
};

constexpr ExtensionKey Choice(ChoiceField field) {
    return {true, field, {}};
}
constexpr ExtensionKey Check(CheckField field) {
    return {false, {}, field};
}

constexpr ExtensionKey kKeys[] = {
    Choice(ChoiceField::InputCode), Choice(ChoiceField::PageCode),  Check(CheckField::CharsetMeta),
    Check(CheckField::MailMode),    Check(CheckField::NavLinks),    Check(CheckField::TextLinks),
    Choice(ChoiceField::PageForm),  Check(CheckField::ThreadIndex),
};

std::string_view KeyOf(const ExtensionKey& key) {
    return key.isChoice ? FieldName(key.choice) : FieldName(key.check);
}

// A drop-down's index as the file keeps it; a value that names no choice gives the first.
int ReadChoice(const ProfileDocument& document, ChoiceField field) {
    double number = ReadNumber(document, kExtension, FieldName(field), "0");
    bool valid = number >= 0 && number < ChoiceCount(field) && std::floor(number) == number;
    return valid ? static_cast<int>(number) : 0;
}

} // namespace

void ReadExtensionSettings(SettingsFields& fields, const ProfileDocument& document) {
    for (const ExtensionKey& key : kKeys) {
        if (key.isChoice)
            fields.SetChoice(key.choice, ReadChoice(document, key.choice));
        else
            fields.SetCheck(key.check, ReadCheckValue(document, kExtension, KeyOf(key), "0") == 1);
    }
}

void WriteExtensionSettings(const SettingsFields& fields, ProfileDocument& document) {
    for (const ExtensionKey& key : kKeys) {
        if (key.isChoice)
            WriteNumber(document, kExtension, KeyOf(key), fields.Choice(key.choice));
        else
            WriteCheckValue(document, kExtension, KeyOf(key), fields.Check(key.check));
    }
}

void CopyExtensionSettings(const SettingsFields& from, SettingsFields& to) {
    for (const ExtensionKey& key : kKeys) {
        if (key.isChoice)
            to.SetChoice(key.choice, from.Choice(key.choice));
        else
            to.SetCheck(key.check, from.Check(key.check));
    }
}

} // namespace quorvane::settings
