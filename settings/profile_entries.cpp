/*
 * Maps typed reads and writes of settings onto a loaded ProfileDocument. Every read goes through
 * ReadProfileString, which takes the stored value or the default and cuts it to the given read
 * size before a converter turns it into a number, a check value or UTF-8 text. Each write turns
 * its value into stored text and hands it to ProfileDocument::Set.
 */
#include "settings/profile_entries.h"

#include "settings/profile_text.h"
#include "settings/profile_values.h"

namespace quorvane::settings {

std::string ReadProfileString(const ProfileDocument& document, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t size) {
    std::optional<std::string_view> value = document.Find(section, key);
    // The default passes through the same cut as a stored value, so the size limit holds either
    // way.
    return std::string(CutProfileValue(value.value_or(defaultValue), size));
}

std::string ReadText(const ProfileDocument& document, std::string_view section,
                     std::string_view key, std::string_view defaultValue) {
    // The default is encoded first so that it takes the same path as stored bytes and comes back
    // through the same decoding.
    return DecodeProfileText(ReadProfileString(document, section, key,
                                               EncodeProfileText(defaultValue), kWholeValue));
}

double ReadNumber(const ProfileDocument& document, std::string_view section, std::string_view key,
                  std::string_view defaultValue) {
    return ProfileNumber(ReadProfileString(document, section, key, defaultValue, kNumberReadSize));
}

std::int16_t ReadCheckValue(const ProfileDocument& document, std::string_view section,
                            std::string_view key, std::string_view defaultValue) {
    return ProfileCheckValue(
        ReadProfileString(document, section, key, defaultValue, kCheckReadSize));
}

std::int16_t ReadCount(const ProfileDocument& document, std::string_view section,
                       std::string_view key, std::string_view defaultValue) {
    // Converted like a check value but read with kNumberReadSize, so a count longer than nine
    // bytes is not cut short as a kCheckReadSize read would cut it.
    return ProfileCheckValue(
        ReadProfileString(document, section, key, defaultValue, kNumberReadSize));
}

bool WriteText(ProfileDocument& document, std::string_view section, std::string_view key,
               std::string_view value) {
    std::optional<std::string_view> stored = document.Find(section, key);
    // Returns true without calling Set, so the document, and any byte comparison made against it,
    // stays unchanged.
    if (stored && DecodeProfileText(*stored) == value)
        return true;
    return document.Set(section, key, EncodeProfileText(value));
}

bool WriteNumber(ProfileDocument& document, std::string_view section, std::string_view key,
                 double value) {
    return document.Set(section, key, FormatProfileNumber(value));
}

bool WriteCheckValue(ProfileDocument& document, std::string_view section, std::string_view key,
                     bool ticked) {
    return document.Set(section, key, ticked ? "1" : "0");
}

std::string ListEntryKey(std::string_view prefix, std::size_t number) {
    // Plain decimal without padding: ("List1-", 10) gives "List1-10", and number 0 is not refused.
    return std::string(prefix) + std::to_string(number);
}

} // namespace quorvane::settings
