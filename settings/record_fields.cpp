/*
 * Implements RecordFields over a referenced engine::ConversionSettings, which must outlive the
 * object. Each field enumerator maps to a pointer to the matching record member, so each getter
 * and setter is a single access through record_.*. Drop-down settings are held in the record as
 * values from the choice arrays, not as indexes. SetChoice passes the index to ChoiceAt, and
 * Choice finds the stored value's position with IndexOf over the same array. The getters return
 * copies.
 */
#include "settings/record_fields.h"

#include "settings/extension_settings.h"

#include <algorithm>

namespace quorvane::settings {
namespace {

using Record = engine::ConversionSettings;

// A new TextField enumerator needs a case here. Without one, it would silently read and write
// FileSepText through the fallback below.
std::string Record::*TextMember(TextField field) {
    switch (field) {
    case TextField::FileSepText: return &Record::FileSepText;
    case TextField::FontText: return &Record::FontText;
    case TextField::BaseSize: return &Record::BaseSize;
    case TextField::PictName: return &Record::PictName;
    case TextField::BackCol: return &Record::BackCol;
    case TextField::TextCol: return &Record::TextCol;
    case TextField::LinkCol: return &Record::LinkCol;
    case TextField::LinkCol1: return &Record::LinkCol1;
    case TextField::LinkCol2: return &Record::LinkCol2;
    case TextField::HedName: return &Record::HedName;
    case TextField::FutText: return &Record::FutText;
    case TextField::FutName: return &Record::FutName;
    case TextField::SubjectTitle: return &Record::SubjectTitle;
    case TextField::DateTitle: return &Record::DateTitle;
    case TextField::SendNameTitle: return &Record::SendNameTitle;
    case TextField::SepCheckText: return &Record::SepCheckText;
    case TextField::ChildFileName: return &Record::ChildFileName;
    case TextField::MailHeaders: return &Record::MailHeaders;
    }
    return &Record::FileSepText; // not reached: every enumerator is handled above
}

bool Record::*CheckMember(CheckField field) {
    switch (field) {
    case CheckField::FileAddCheck: return &Record::FileAddCheck;
    case CheckField::SkipCheck: return &Record::SkipCheck;
    case CheckField::SepLineDel: return &Record::SepLineDel;
    case CheckField::CharsetMeta: return &Record::CharsetMeta;
    case CheckField::MailMode: return &Record::MailMode;
    case CheckField::NavLinks: return &Record::NavLinks;
    case CheckField::TextLinks: return &Record::TextLinks;
    case CheckField::ThreadIndex: return &Record::ThreadIndex;
    case CheckField::SaveAttachments: return &Record::SaveAttachments;
    case CheckField::HideAddresses: return &Record::HideAddresses;
    case CheckField::SearchIndex: return &Record::SearchIndex;
    }
    // As in TextMember, this is reached only for a value outside the enumerators.
    return &Record::FileAddCheck;
}

std::vector<std::string> Record::*ListMember(ListField list) {
    switch (list) {
    case ListField::List1: return &Record::List1;
    case ListField::List2: return &Record::List2;
    case ListField::FutList: return &Record::FutList;
    case ListField::SubjectList: return &Record::SubjectList;
    case ListField::DateList: return &Record::DateList;
    case ListField::SendNameList: return &Record::SendNameList;
    case ListField::SkipList: return &Record::SkipList;
    }
    return &Record::List1;
}

// Gives the first position holding `choice`. A value that the array lacks reads as index 0, the
// first choice.
template <typename Choice, std::size_t N>
int IndexOf(const std::array<Choice, N>& choices, Choice choice) {
    auto found = std::find(choices.begin(), choices.end(), choice);
    return found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
}

} // namespace

void RecordFields::SetText(TextField field, std::string_view text) {
    // The view is copied into the member string, so the caller's buffer need not outlive the call.
    record_.*TextMember(field) = text;
}

std::string RecordFields::Text(TextField field) const { return record_.*TextMember(field); }

void RecordFields::SetCheck(CheckField field, bool ticked) { record_.*CheckMember(field) = ticked; }

bool RecordFields::Check(CheckField field) const { return record_.*CheckMember(field); }

void RecordFields::SetChoice(ChoiceField field, int index) {
    switch (field) {
    case ChoiceField::InputCode:
        // The record keeps a value of the array's element type. Choice maps it back to a position
        // with IndexOf over this same array.
        record_.InputCode = ChoiceAt(kInputCodeChoices, index);
        break;
    case ChoiceField::PageCode:
        record_.PageCode = ChoiceAt(kPageCodeChoices, index);
        break;
    case ChoiceField::PageForm:
        record_.PageForm = ChoiceAt(kPageFormChoices, index);
        break;
    case ChoiceField::IndexOrder:
        record_.IndexOrder = ChoiceAt(kIndexOrderChoices, index);
        break;
    }
}

int RecordFields::Choice(ChoiceField field) const {
    switch (field) {
    case ChoiceField::InputCode: return IndexOf(kInputCodeChoices, record_.InputCode);
    case ChoiceField::PageCode: return IndexOf(kPageCodeChoices, record_.PageCode);
    case ChoiceField::PageForm: return IndexOf(kPageFormChoices, record_.PageForm);
    case ChoiceField::IndexOrder: return IndexOf(kIndexOrderChoices, record_.IndexOrder);
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// The parentheses are required: .* binds more loosely than a call, so without them .clear() would
// apply to the member pointer itself.
void RecordFields::ClearList(ListField list) { (record_.*ListMember(list)).clear(); }

void RecordFields::AppendListEntry(ListField list, std::string_view entry) {
    (record_.*ListMember(list)).emplace_back(entry);
}

// Returns a copy of the whole list, so the caller cannot change the record through it.
std::vector<std::string> RecordFields::ListEntries(ListField list) const {
    return record_.*ListMember(list);
}

} // namespace quorvane::settings
