/*
 * Fills a settings holder with the program's built-in values through the SettingsFields interface,
 * so the same code serves any holder. FirstStartSettings builds a fresh record and layers the
 * file-joining switch, the separator, the default rules and the special defaults onto it.
 * ApplySpecialDefaults does only the last step, on a record the caller already has.
 */
#include "settings/defaults.h"

#include "settings/record_fields.h"

namespace quorvane::settings {
namespace {

// Clears the list first, so the list ends holding exactly `entries` in order, whatever it held
// before.
template <std::size_t N>
void FillList(SettingsFields& fields, ListField list,
              const std::array<std::string_view, N>& entries) {
    fields.ClearList(list);
    for (std::string_view entry : entries)
        fields.AppendListEntry(list, entry);
}

} // namespace

// Appends without clearing, so calling it twice doubles the rules; List1 and List2 gain one entry
// each per rule, which keeps prefix and replacement paired by position.
void AppendDefaultRules(SettingsFields& fields) {
    for (const DefaultRule& rule : kDefaultRules) {
        fields.AppendListEntry(ListField::List1, rule.prefix);
        fields.AppendListEntry(ListField::List2, rule.replacement);
    }
}

void SetSpecialDefaults(SettingsFields& fields) {
    using D = SpecialDefaults;
    fields.SetText(TextField::SubjectTitle, D::SubjectTitle);
    FillList(fields, ListField::SubjectList, D::SubjectList);
    fields.SetText(TextField::DateTitle, D::DateTitle);
    FillList(fields, ListField::DateList, D::DateList);
    fields.SetText(TextField::SendNameTitle, D::SendNameTitle);
    FillList(fields, ListField::SendNameList, D::SendNameList);
    fields.SetCheck(CheckField::SkipCheck, D::SkipCheck);
    FillList(fields, ListField::SkipList, D::SkipList);
    fields.SetText(TextField::SepCheckText, D::SepCheckText);
    fields.SetCheck(CheckField::SepLineDel, D::SepLineDel);
    fields.SetText(TextField::ChildFileName, D::ChildFileName);
}

// Wraps the record in RecordFields so the same setter sequence as the window's reset applies to a
// bare record.
void ApplySpecialDefaults(engine::ConversionSettings& settings) {
    RecordFields fields(settings);
    SetSpecialDefaults(fields);
}

engine::ConversionSettings FirstStartSettings() {
    engine::ConversionSettings settings;
    RecordFields fields(settings);
    fields.SetCheck(CheckField::FileAddCheck, true);
    fields.SetText(TextField::FileSepText, kDefaultFileSepText);
    AppendDefaultRules(fields);
    SetSpecialDefaults(fields);
    return settings;
}

} // namespace quorvane::settings
