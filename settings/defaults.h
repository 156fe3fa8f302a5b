#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "settings/settings_fields.h"

#include <array>
#include <string_view>

namespace quorvane::settings {

// A conversion rule: lines beginning with `prefix` are replaced whole by `replacement`.
struct DefaultRule {
    std::string_view prefix;
    std::string_view replacement;
};

// The rules a settings file without saved rules gives, in this order.
inline constexpr std::array<DefaultRule, 3> kDefaultRules{{
    {"----", "<HR SIZE=2>"},
    {"____", "<HR SIZE=4>"},
    {"====", "<HR SIZE=6>"},
}};

inline constexpr std::string_view kDefaultFileSepText = "<HR SIZE=8>";

// The special settings of a first start, of a file without saved special settings, and of
// the reset command.
struct SpecialDefaults {
    static constexpr std::string_view SubjectTitle = "タイトル";
    static constexpr std::array<std::string_view, 7> SubjectList{
        "件名:", "件名", "Subject:", "Subject", "SUBJECT:", "SUBJECT", "SUB:"};
    static constexpr std::string_view DateTitle = "掲載日";
    static constexpr std::array<std::string_view, 6> DateList{"日付:", "日付", "Date:",
                                                              "Date",  "DATE:", "DATE"};
    static constexpr std::string_view SendNameTitle = "掲載者";
    static constexpr std::array<std::string_view, 6> SendNameList{"送信者:", "送信者", "To:",
                                                                  "To",      "TO:",    "TO"};
    static constexpr bool SkipCheck = true;
    static constexpr std::array<std::string_view, 9> SkipList{
        "Received:",     "Message-Id:", "In-Reply-To:", "Mime-Version:", "Content-Type:",
        "X-Mailer:",     "Status:",     "FCC:",         "Fcc:"};
    static constexpr std::string_view SepCheckText = "Message:";
    static constexpr bool SepLineDel = true;
    static constexpr std::string_view ChildFileName = "Chil";
};

// Appends the default rules to the rule lists, each as the pair (List1 entry, List2 entry).
void AppendDefaultRules(SettingsFields& fields);

// Sets the eleven special settings to their defaults, in the order the window shows them:
// each title, then its list cleared and refilled; `SkipCheck` before `SkipList`; then
// `SepCheckText`, `SepLineDel` and `ChildFileName`. Nothing else changes and no refresh rule is
// applied.
void SetSpecialDefaults(SettingsFields& fields);

// Sets the eleven special settings of `settings` to their defaults; nothing else changes.
void ApplySpecialDefaults(engine::ConversionSettings& settings);

// Every setting as a first start without a settings file has it: file joining on, the default
// separator and rules, no header, footer, font or colours, and the special defaults.
[[nodiscard]] engine::ConversionSettings FirstStartSettings();

} // namespace quorvane::settings
