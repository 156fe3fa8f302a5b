/*
 * Gives each persisted field enumerator its control name and gives each drop-down its number of
 * choices. FieldName is a hand-kept switch for each enumeration, so its strings must be updated
 * together with the enumerators. ChoiceCount instead takes its counts from the sizes of the choice
 * arrays, so it follows those arrays when a choice is added or removed.
 */
#include "settings/settings_fields.h"

#include "settings/extension_settings.h"

namespace quorvane::settings {

// Each string must match the control's object name exactly, since the same name identifies the
// widget.
std::string_view FieldName(TextField field) {
    switch (field) {
    case TextField::FileSepText: return "FileSepText";
    case TextField::FontText: return "FontText";
    case TextField::BaseSize: return "BaseSize";
    case TextField::PictName: return "PictName";
    case TextField::BackCol: return "BackCol";
    case TextField::TextCol: return "TextCol";
    case TextField::LinkCol: return "LinkCol";
    case TextField::LinkCol1: return "LinkCol1";
    case TextField::LinkCol2: return "LinkCol2";
    case TextField::HedName: return "HedName";
    case TextField::FutText: return "FutText";
    case TextField::FutName: return "FutName";
    case TextField::SubjectTitle: return "SubjectTitle";
    case TextField::DateTitle: return "DateTitle";
    case TextField::SendNameTitle: return "SendNameTitle";
    case TextField::SepCheckText: return "SepCheckText";
    case TextField::ChildFileName: return "ChildFileName";
    case TextField::MailHeaders: return "MailHeaders";
    }
    // A value outside the enumerators gives the empty name. The other three overloads do the same.
    return {};
}

std::string_view FieldName(CheckField field) {
    switch (field) {
    case CheckField::FileAddCheck: return "FileAddCheck";
    case CheckField::SkipCheck: return "SkipCheck";
    case CheckField::SepLineDel: return "SepLineDel";
    case CheckField::CharsetMeta: return "CharsetMeta";
    case CheckField::MailMode: return "MailMode";
    case CheckField::NavLinks: return "NavLinks";
    case CheckField::TextLinks: return "TextLinks";
    case CheckField::ThreadIndex: return "ThreadIndex";
    case CheckField::SaveAttachments: return "SaveAttachments";
    case CheckField::HideAddresses: return "HideAddresses";
    case CheckField::SearchIndex: return "SearchIndex";
    }
    return {};
}

std::string_view FieldName(ListField list) {
    switch (list) {
    case ListField::List1: return "List1";
    case ListField::List2: return "List2";
    case ListField::FutList: return "FutList";
    case ListField::SubjectList: return "SubjectList";
    case ListField::DateList: return "DateList";
    case ListField::SendNameList: return "SendNameList";
    case ListField::SkipList: return "SkipList";
    }
    return {};
}

std::string_view FieldName(ChoiceField field) {
    switch (field) {
    case ChoiceField::InputCode: return "InputCode";
    case ChoiceField::PageCode: return "PageCode";
    case ChoiceField::PageForm: return "PageForm";
    case ChoiceField::IndexOrder: return "IndexOrder";
    }
    return {};
}

// For InputCode this is the size of kInputCodeChoices, 6 by the header's example, so indexes 0 to
// 5 are valid.
int ChoiceCount(ChoiceField field) {
    switch (field) {
    case ChoiceField::InputCode: return static_cast<int>(kInputCodeChoices.size());
    case ChoiceField::PageCode: return static_cast<int>(kPageCodeChoices.size());
    case ChoiceField::PageForm: return static_cast<int>(kPageFormChoices.size());
    case ChoiceField::IndexOrder: return static_cast<int>(kIndexOrderChoices.size());
    }
    // A value outside the enumerators reports one choice, so only index 0 counts as valid.
    return 1;
}

} // namespace quorvane::settings
