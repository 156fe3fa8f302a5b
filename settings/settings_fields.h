#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::settings {

// The persisted fields, named after the main-window controls that hold them.
enum class TextField {
    FileSepText,
    FontText,
    BaseSize,
    PictName,
    BackCol,
    TextCol,
    LinkCol,
    LinkCol1,
    LinkCol2,
    HedName,
    FutText,
    FutName,
    SubjectTitle,
    DateTitle,
    SendNameTitle,
    SepCheckText,
    ChildFileName,
    MailHeaders,
};

enum class CheckField {
    FileAddCheck,
    SkipCheck,
    SepLineDel,
    CharsetMeta,
    MailMode,
    NavLinks,
    TextLinks,
    ThreadIndex,
    SaveAttachments,
    HideAddresses,
    SearchIndex,
};

enum class ListField {
    List1,
    List2,
    FutList,
    SubjectList,
    DateList,
    SendNameList,
    SkipList,
};

// The settings chosen from a drop-down list, kept as the index of the choice.
enum class ChoiceField {
    InputCode,  // 0 automatic, 1 CP932, 2 EUC-JP, 3 ISO-2022-JP, 4 UTF-8, 5 UTF-16
    PageCode,   // 0 Shift_JIS, 1 UTF-8
    PageForm,   // 0 as pages have always been, 1 HTML5
    IndexOrder, // 0 archive order, 1 oldest first, 2 newest first
};

// How many choices a drop-down offers; an index from 0 to one below this is valid.
//   ChoiceCount(ChoiceField::InputCode) == 6
[[nodiscard]] int ChoiceCount(ChoiceField field);

// The control name of a field ("FileSepText", "SkipCheck", "SubjectList"), which is also its
// widget's object name.
[[nodiscard]] std::string_view FieldName(TextField field);
[[nodiscard]] std::string_view FieldName(CheckField field);
[[nodiscard]] std::string_view FieldName(ListField field);
[[nodiscard]] std::string_view FieldName(ChoiceField field);

// The main window's left and top edges in twips (1/1440 inch; 15 twips to the pixel at 96 dots
// per inch), as the settings file keeps them.
struct WindowPosition {
    double Left = 0;
    double Top = 0;
};

// What the settings store reads settings into and writes them from: the main window, or a
// plain record for the batch converter (RecordFields). The store calls the setters one field
// at a time, in the order in which the window must see them; a window raises each control's
// change event as a user's edit would and applies its refresh rules when told. Texts are UTF-8.
class SettingsFields {
public:
    virtual ~SettingsFields() = default;

    virtual void SetPosition(WindowPosition position) = 0;
    [[nodiscard]] virtual WindowPosition Position() const = 0;
    virtual void SetCaption(std::string_view caption) = 0;

    virtual void SetText(TextField field, std::string_view text) = 0;
    [[nodiscard]] virtual std::string Text(TextField field) const = 0;

    virtual void SetCheck(CheckField field, bool ticked) = 0;
    [[nodiscard]] virtual bool Check(CheckField field) const = 0;

    // The index of a drop-down's choice; the store passes only valid indexes.
    virtual void SetChoice(ChoiceField field, int index) = 0;
    [[nodiscard]] virtual int Choice(ChoiceField field) const = 0;

    virtual void ClearList(ListField list) = 0;
    virtual void AppendListEntry(ListField list, std::string_view entry) = 0;
    [[nodiscard]] virtual std::vector<std::string> ListEntries(ListField list) const = 0;

    // Paint the five colour swatches from the colour fields.
    virtual void RefreshColorLabels() = 0;
    // Apply the enable rules of the special-settings tab, after its lists were replaced.
    virtual void RefreshSpecial() = 0;
    // Apply every enable rule and paint every swatch.
    virtual void RefreshAll() = 0;
};

} // namespace quorvane::settings
