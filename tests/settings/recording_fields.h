/*
 * Lets tests drive the code that loads, saves and resets settings against a window that holds its
 * values in a public ConversionSettings. Each setter is logged and then passed to a RecordFields
 * over that record. Getters read from the same RecordFields without logging. The caption and the
 * three refresh calls are logged and nothing more, so a test can compare both the record and the
 * call order with what it expects.
 */
#pragma once

#include "settings/record_fields.h"

#include <string>
#include <vector>

namespace quorvane::settings {

// A window stand-in: keeps the values in a record and logs every call the store makes, one
// string per call, so that a test can check the order in which a window would see them.
//   "SetText FileSepText=<HR SIZE=8>", "ClearList SubjectList", "RefreshColorLabels"
class RecordingFields final : public SettingsFields {
public:
    // fields_ is built from this member, so it must be declared before fields_. Tests may assign
    // it after construction and before driving the window.
    engine::ConversionSettings record;
    // Holds one entry per call in call order. This class never clears it.
    std::vector<std::string> calls;

    void SetPosition(WindowPosition p) override {
        // Whole positions are logged without decimals, for example "SetPosition -150,300".
        Log("SetPosition " + Number(p.Left) + "," + Number(p.Top));
        fields_.SetPosition(p);
    }
    WindowPosition Position() const override { return fields_.Position(); }
    // Not passed to fields_, so the caption exists only in the log.
    void SetCaption(std::string_view caption) override {
        Log("SetCaption " + std::string(caption));
    }
    void SetText(TextField field, std::string_view text) override {
        Log("SetText " + std::string(FieldName(field)) + "=" + std::string(text));
        fields_.SetText(field, text);
    }
    std::string Text(TextField field) const override { return fields_.Text(field); }
    void SetCheck(CheckField field, bool ticked) override {
        Log("SetCheck " + std::string(FieldName(field)) + "=" + (ticked ? "1" : "0"));
        fields_.SetCheck(field, ticked);
    }
    bool Check(CheckField field) const override { return fields_.Check(field); }
    void SetChoice(ChoiceField field, int index) override {
        Log("SetChoice " + std::string(FieldName(field)) + "=" + std::to_string(index));
        fields_.SetChoice(field, index);
    }
    int Choice(ChoiceField field) const override { return fields_.Choice(field); }
    void ClearList(ListField list) override {
        Log("ClearList " + std::string(FieldName(list)));
        fields_.ClearList(list);
    }
    void AppendListEntry(ListField list, std::string_view entry) override {
        Log("Append " + std::string(FieldName(list)) + "=" + std::string(entry));
        fields_.AppendListEntry(list, entry);
    }
    std::vector<std::string> ListEntries(ListField list) const override {
        return fields_.ListEntries(list);
    }
    // These calls change no value; their place in the log shows which values were set before each
    // refresh.
    void RefreshColorLabels() override { Log("RefreshColorLabels"); }
    void RefreshSpecial() override { Log("RefreshSpecial"); }
    void RefreshAll() override { Log("RefreshAll"); }

private:
    // std::to_string on a double writes six decimals, so a whole value is printed through long
    // long instead: -150 rather than -150.000000.
    static std::string Number(double n) {
        return n == static_cast<long long>(n) ? std::to_string(static_cast<long long>(n))
                                              : std::to_string(n);
    }
    void Log(std::string call) { calls.push_back(std::move(call)); }

    // Setters passed here change record, which is what tests read after a load, read or reset.
    RecordFields fields_{record};
};

} // namespace quorvane::settings
