#include "settings/defaults.h"

namespace quorvane::settings {
namespace {

template <std::size_t N>
std::vector<std::string> ToList(const std::array<std::string_view, N>& entries) {
    return {entries.begin(), entries.end()};
}

} // namespace

void ApplySpecialDefaults(engine::ConversionSettings& settings) {
    using D = SpecialDefaults;
    settings.SubjectTitle = D::SubjectTitle;
    settings.SubjectList = ToList(D::SubjectList);
    settings.DateTitle = D::DateTitle;
    settings.DateList = ToList(D::DateList);
    settings.SendNameTitle = D::SendNameTitle;
    settings.SendNameList = ToList(D::SendNameList);
    settings.SkipCheck = D::SkipCheck;
    settings.SkipList = ToList(D::SkipList);
    settings.SepCheckText = D::SepCheckText;
    settings.SepLineDel = D::SepLineDel;
    settings.ChildFileName = D::ChildFileName;
}

engine::ConversionSettings FirstStartSettings() {
    engine::ConversionSettings settings;
    settings.FileAddCheck = true;
    settings.FileSepText = kDefaultFileSepText;
    for (const DefaultRule& rule : kDefaultRules) {
        settings.List1.emplace_back(rule.prefix);
        settings.List2.emplace_back(rule.replacement);
    }
    ApplySpecialDefaults(settings);
    return settings;
}

} // namespace quorvane::settings
