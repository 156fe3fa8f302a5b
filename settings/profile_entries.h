#pragma once

#include "settings/profile_document.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace quorvane::settings {

// Reading and writing entries of a loaded profile in the value forms the settings store uses.
// Texts here are UTF-8, stored in the form of profile_text.h.

// Read sizes: a read returns at most size - 1 bytes of a value.
inline constexpr std::size_t kNumberReadSize = 80;    // numbers, counts and `Seting`
inline constexpr std::size_t kCheckReadSize = 10;     // check values
// Texts are read whole, whatever their length: a shorter limit would cut a long footer line
// or path, and the next save would write the cut value back for good.
inline constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

// The read operation on a loaded document: the value of `key` in `section`, or `defaultValue`
// when the section or the key is missing; at most size - 1 bytes of either, as
// GetPrivateProfileStringA returns them. Bytes of code page 932.
[[nodiscard]] std::string ReadProfileString(const ProfileDocument& document,
                                            std::string_view section, std::string_view key,
                                            std::string_view defaultValue, std::size_t size);

// A text entry, whole, as UTF-8; `defaultValue` (UTF-8) when missing.
[[nodiscard]] std::string ReadText(const ProfileDocument& document, std::string_view section,
                                   std::string_view key, std::string_view defaultValue);

// The number an entry begins with (read with kNumberReadSize); see ProfileNumber.
[[nodiscard]] double ReadNumber(const ProfileDocument& document, std::string_view section,
                                std::string_view key, std::string_view defaultValue);

// A check value (read with kCheckReadSize); see ProfileCheckValue.
[[nodiscard]] std::int16_t ReadCheckValue(const ProfileDocument& document,
                                          std::string_view section, std::string_view key,
                                          std::string_view defaultValue);

// A count (read with kNumberReadSize, then like a check value).
[[nodiscard]] std::int16_t ReadCount(const ProfileDocument& document, std::string_view section,
                                     std::string_view key, std::string_view defaultValue);

// Writes a UTF-8 text. An entry whose stored bytes already read as `value` is left as it is,
// so a value that holds bytes which are not valid code page 932 keeps them until it is
// changed. Returns false when the document refuses the entry (see ProfileDocument::Set).
bool WriteText(ProfileDocument& document, std::string_view section, std::string_view key,
               std::string_view value);

// Writes a number ("0", "3", "-15", "1.5").
bool WriteNumber(ProfileDocument& document, std::string_view section, std::string_view key,
                 double value);

// Writes a check value: "1" for ticked, "0" for clear.
bool WriteCheckValue(ProfileDocument& document, std::string_view section, std::string_view key,
                     bool ticked);

// The key of entry `number` (counting from 1) of a numbered list.
//   ("List1-", 3)  ->  "List1-3"
[[nodiscard]] std::string ListEntryKey(std::string_view prefix, std::size_t number);

} // namespace quorvane::settings
