#pragma once

#include "settings/profile_document.h"
#include "settings/settings_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::settings {

// Numbered lists: a count key and one key per entry, the entry's number (from 1) appended to
// a fixed prefix ("SkipCount", "SkipList-1", "SkipList-2", ...).

// Reads the count, then clears `list` and appends entries 1..count in order; a missing entry
// key appends an empty entry, a count below 1 leaves the list empty, and entry keys beyond
// the count are ignored.
void ReadNumberedList(const ProfileDocument& document, std::string_view section,
                      std::string_view countKey, std::string_view prefix, SettingsFields& fields,
                      ListField list);

// Writes the count, then one entry key per entry. Keys of entries beyond the count, left from
// a longer list, stay in the document.
void WriteNumberedList(ProfileDocument& document, std::string_view section,
                       std::string_view countKey, std::string_view prefix,
                       const std::vector<std::string>& entries);

} // namespace quorvane::settings
