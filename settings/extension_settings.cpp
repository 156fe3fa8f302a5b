#include "settings/extension_settings.h"

#include "settings/profile_entries.h"
#include "settings/record_fields.h"

#include <cmath>

namespace quorvane::settings {
namespace {

constexpr std::string_view kExtension = "Extension";

// One key of the section: a drop-down's choice, a check box or a text.
struct ExtensionKey {
    enum class Kind { Choice, Check, Text } kind;
    ChoiceField choice;
    CheckField check;
    TextField text;
};

constexpr ExtensionKey Choice(ChoiceField field) {
    return {ExtensionKey::Kind::Choice, field, {}, {}};
}
constexpr ExtensionKey Check(CheckField field) {
    return {ExtensionKey::Kind::Check, {}, field, {}};
}
constexpr ExtensionKey Text(TextField field) {
    return {ExtensionKey::Kind::Text, {}, {}, field};
}

// In the order of the file. Keys are only ever added at the end, so that a file saved before a
// key existed keeps its lines where they were.
constexpr ExtensionKey kKeys[] = {
    Choice(ChoiceField::InputCode),    Choice(ChoiceField::PageCode),
    Check(CheckField::CharsetMeta),    Check(CheckField::MailMode),
    Check(CheckField::NavLinks),       Check(CheckField::TextLinks),
    Choice(ChoiceField::PageForm),     Check(CheckField::ThreadIndex),
    Text(TextField::MailHeaders),      Choice(ChoiceField::IndexOrder),
    Check(CheckField::SaveAttachments), Check(CheckField::HideAddresses),
    Check(CheckField::SearchIndex),
};

std::string_view KeyOf(const ExtensionKey& key) {
    switch (key.kind) {
    case ExtensionKey::Kind::Choice: return FieldName(key.choice);
    case ExtensionKey::Kind::Check: return FieldName(key.check);
    case ExtensionKey::Kind::Text: return FieldName(key.text);
    }
    return {};
}

// The defaults of a missing key are those of a record made afresh, the engine's defaults.
const RecordFields& Defaults() {
    static engine::ConversionSettings record;
    static const RecordFields defaults(record);
    return defaults;
}

// A drop-down's index as the file keeps it; a value that names no choice gives the default.
int ReadChoice(const ProfileDocument& document, ChoiceField field) {
    const int fallback = Defaults().Choice(field);
    double number = ReadNumber(document, kExtension, FieldName(field), std::to_string(fallback));
    bool valid = number >= 0 && number < ChoiceCount(field) && std::floor(number) == number;
    return valid ? static_cast<int>(number) : fallback;
}

bool ReadCheck(const ProfileDocument& document, CheckField field) {
    const bool fallback = Defaults().Check(field);
    return ReadCheckValue(document, kExtension, FieldName(field), fallback ? "1" : "0") == 1;
}

} // namespace

void ReadExtensionSettings(SettingsFields& fields, const ProfileDocument& document) {
    for (const ExtensionKey& key : kKeys) {
        switch (key.kind) {
        case ExtensionKey::Kind::Choice:
            fields.SetChoice(key.choice, ReadChoice(document, key.choice));
            break;
        case ExtensionKey::Kind::Check:
            fields.SetCheck(key.check, ReadCheck(document, key.check));
            break;
        case ExtensionKey::Kind::Text:
            fields.SetText(key.text,
                           ReadText(document, kExtension, KeyOf(key), Defaults().Text(key.text)));
            break;
        }
    }
}

void WriteExtensionSettings(const SettingsFields& fields, ProfileDocument& document) {
    for (const ExtensionKey& key : kKeys) {
        switch (key.kind) {
        case ExtensionKey::Kind::Choice:
            WriteNumber(document, kExtension, KeyOf(key), fields.Choice(key.choice));
            break;
        case ExtensionKey::Kind::Check:
            WriteCheckValue(document, kExtension, KeyOf(key), fields.Check(key.check));
            break;
        case ExtensionKey::Kind::Text:
            WriteText(document, kExtension, KeyOf(key), fields.Text(key.text));
            break;
        }
    }
}

void CopyExtensionSettings(const SettingsFields& from, SettingsFields& to) {
    for (const ExtensionKey& key : kKeys) {
        switch (key.kind) {
        case ExtensionKey::Kind::Choice:
            to.SetChoice(key.choice, from.Choice(key.choice));
            break;
        case ExtensionKey::Kind::Check:
            to.SetCheck(key.check, from.Check(key.check));
            break;
        case ExtensionKey::Kind::Text:
            to.SetText(key.text, from.Text(key.text));
            break;
        }
    }
}

} // namespace quorvane::settings
