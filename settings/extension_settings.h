#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "settings/profile_document.h"
#include "settings/settings_fields.h"

#include <array>
#include <cstddef>

namespace quorvane::settings {

// The extension settings: how texts are read, how pages are encoded, and what pages offer.
// They live in section "Extension" of the settings file, which the store writes after every
// other section, so that a file written before these settings existed keeps its bytes and an
// older copy of the program, which knows nothing of the section, leaves it alone.

// The choices of the four drop-downs in the order of their lists. The index of a choice is
// what the window shows and what the settings file keeps.
inline constexpr std::array kInputCodeChoices{
    engine::InputEncoding::Auto,      engine::InputEncoding::Cp932, engine::InputEncoding::EucJp,
    engine::InputEncoding::Iso2022Jp, engine::InputEncoding::Utf8,  engine::InputEncoding::Utf16,
};
inline constexpr std::array kPageCodeChoices{engine::PageEncoding::ShiftJis,
                                             engine::PageEncoding::Utf8};
inline constexpr std::array kPageFormChoices{engine::PageFormKind::Classic,
                                             engine::PageFormKind::Html5};
inline constexpr std::array kIndexOrderChoices{engine::IndexOrderKind::Archive,
                                               engine::IndexOrderKind::Date,
                                               engine::IndexOrderKind::DateDescending};

// The choice at `index` of a drop-down's list, the first for an index that names none.
//   ChoiceAt(kPageCodeChoices, 1) == engine::PageEncoding::Utf8
//   ChoiceAt(kPageCodeChoices, -1) == engine::PageEncoding::ShiftJis
template <typename Choice, std::size_t N>
[[nodiscard]] constexpr Choice ChoiceAt(const std::array<Choice, N>& choices, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N
               ? choices[static_cast<std::size_t>(index)]
               : choices[0];
}

// Fills the thirteen extension fields from section "Extension" of `document`, in the order of
// its keys: `InputCode`, `PageCode`, `CharsetMeta`, `MailMode`, `NavLinks`, `TextLinks`,
// `PageForm`, `ThreadIndex`, `MailHeaders`, `IndexOrder`, `SaveAttachments`, `HideAddresses`,
// `SearchIndex`. A missing section or key gives the field's default, as a record made afresh
// has it (the first choice of a drop-down; a clear check box but for `SaveAttachments`, which
// is ticked; `MailHeaders` "From,To,Cc,Date,Subject"), so that a file written before a key
// existed reads as before. A choice must be a whole number from 0 to one below the number of
// choices; anything else (a number out of range, "1.5", "utf-8") reads as the default. A check
// box is ticked only by a value that reads as 1, as the other check values. A text is taken
// as it stands, an empty one too.
//   [Extension] PageCode=1 InputCode=9  ->  UTF-8 pages, automatic detection
void ReadExtensionSettings(SettingsFields& fields, const ProfileDocument& document);

// Writes the thirteen extension fields into section "Extension" of `document`, in the order of
// its keys: the choices as their index ("0", "4"), the check boxes as "0" or "1", the text as
// it stands. A document without the section gains it at its end; one written before the later
// keys existed gains them at the section's end, its other lines left as they were.
void WriteExtensionSettings(const SettingsFields& fields, ProfileDocument& document);

// Copies the thirteen extension fields from one holder of settings to another, for instance
// from the window into the record a run takes.
void CopyExtensionSettings(const SettingsFields& from, SettingsFields& to);

} // namespace quorvane::settings
