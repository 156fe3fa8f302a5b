#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "settings/settings_fields.h"

#include <string>

namespace quorvane::settings {

// SettingsFields over a ConversionSettings record, for the batch converter and for code that
// works on a record. The record has no window, so the position and caption are only kept here,
// and the refresh rules have nothing to paint or enable.
//   engine::ConversionSettings record;
//   RecordFields fields(record);
//   LoadSettings(fields);        // record now holds the saved settings
class RecordFields final : public SettingsFields {
public:
    explicit RecordFields(engine::ConversionSettings& record) : record_(record) {}

    void SetPosition(WindowPosition position) override { position_ = position; }
    [[nodiscard]] WindowPosition Position() const override { return position_; }
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    [[nodiscard]] const std::string& Caption() const { return caption_; }

    void SetText(TextField field, std::string_view text) override;
    [[nodiscard]] std::string Text(TextField field) const override;
    void SetCheck(CheckField field, bool ticked) override;
    [[nodiscard]] bool Check(CheckField field) const override;
    // An index that names no choice sets the first.
    void SetChoice(ChoiceField field, int index) override;
    [[nodiscard]] int Choice(ChoiceField field) const override;
    void ClearList(ListField list) override;
    void AppendListEntry(ListField list, std::string_view entry) override;
    [[nodiscard]] std::vector<std::string> ListEntries(ListField list) const override;

    void RefreshColorLabels() override {}
    void RefreshSpecial() override {}
    void RefreshAll() override {}

private:
    engine::ConversionSettings& record_;
    WindowPosition position_;
    std::string caption_;
};

} // namespace quorvane::settings
