/*
 * Maps a list field to a count key plus one numbered key per entry, reading through SettingsFields
 * and writing from a plain vector of strings.
 */
#include "settings/numbered_list.h"

#include "settings/profile_entries.h"

namespace quorvane::settings {

void ReadNumberedList(const ProfileDocument& document, std::string_view section,
                      std::string_view countKey, std::string_view prefix, SettingsFields& fields,
                      ListField list) {
    // The fallback "0" makes a missing count read as an empty list.
    int count = ReadCount(document, section, countKey, "0");
    fields.ClearList(list);
    for (int i = 1; i <= count; ++i)
        fields.AppendListEntry(
            list, ReadText(document, section, ListEntryKey(prefix, static_cast<std::size_t>(i)), ""));
}

void WriteNumberedList(ProfileDocument& document, std::string_view section,
                       std::string_view countKey, std::string_view prefix,
                       const std::vector<std::string>& entries) {
    WriteNumber(document, section, countKey, static_cast<double>(entries.size()));
    // Entry numbers start at 1, so vector index 0 is written under number 1 and index 1 under
    // number 2.
    for (std::size_t i = 0; i < entries.size(); ++i)
        WriteText(document, section, ListEntryKey(prefix, i + 1), entries[i]);
}

} // namespace quorvane::settings
