#pragma once

namespace quorvane::ui {

// The enable rules of the main window as pure functions of what the controls hold, so that a
// rule gives the same answer however often it is applied. The window gathers the state, calls
// the rule and applies the answer to its controls.

// What a rule needs to know of a single-selection list.
struct ListState {
    int count = 0;
    int selected = -1; // index of the selected entry, -1 for none

    [[nodiscard]] bool IsSelected() const { return selected >= 0; }
    [[nodiscard]] bool SelectionNotFirst() const { return selected > 0; }
    [[nodiscard]] bool SelectionNotLast() const { return selected >= 0 && selected < count - 1; }
};

// The buttons of a list group: ▼ needs a filled entry box, DEL a selection, ↑ and ↓ a
// neighbour, 更新 a selection and a filled entry box. A text of blanks counts as filled.
struct ListGroupEnables {
    bool add = false;
    bool remove = false;
    bool up = false;
    bool down = false;
    bool replace = false;

    bool operator==(const ListGroupEnables&) const = default;
};

[[nodiscard]] ListGroupEnables ListGroupRule(bool entryFilled, ListState list);

// The skip group obeys the list-group rule only while its check box is ticked; otherwise its
// entry box, list and buttons are all disabled (the list keeps its entries and selection).
struct SkipGroupEnables {
    bool entryAndList = false; // the entry box (grey when disabled) and the list
    ListGroupEnables buttons;

    bool operator==(const SkipGroupEnables&) const = default;
};

[[nodiscard]] SkipGroupEnables SkipGroupRule(bool skipTicked, bool entryFilled, ListState list);

// 実行 needs an output page and something to convert.
[[nodiscard]] bool ExecRule(bool outFileFilled, bool fileNameFilled, int fileCount);

struct FileListState {
    bool fileNameFilled = false;
    ListState files;
    bool joinTicked = false; // FileAddCheck
};

struct FileListEnables {
    bool add = false;       // ▼
    bool autoSplit = false; // AutoSepCheck
    bool join = false;      // FileAddCheck: only a list of two or more can be joined
    bool separator = false; // FileSepName and FileSepText (grey when disabled)
    bool remove = false;    // Delete
    bool edit = false;      // ListEdit
    bool up = false;
    bool down = false;

    bool operator==(const FileListEnables&) const = default;
};

[[nodiscard]] FileListEnables FileListRule(const FileListState& state);

// The extension tab. UTF-8 pages always declare their charset, so the charset box is held
// ticked and cannot be changed while they are chosen (the user's own choice comes back with
// Shift_JIS pages); a thread index is built only from mail.
struct ExtensionEnables {
    bool charsetMetaPinned = false; // CharsetMeta shows ticked and is disabled
    bool threadIndex = false;       // ThreadIndex may be changed (it keeps its tick either way)

    bool operator==(const ExtensionEnables&) const = default;
};

[[nodiscard]] ExtensionEnables ExtensionRule(bool utf8Pages, bool mailMode);

} // namespace quorvane::ui
