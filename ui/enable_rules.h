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

// What the extension tab's rules read: its own choices, and what the run will write, which the
// first and fifth tabs decide.
struct ExtensionState {
    bool utf8Pages = false;
    bool mailMode = false;
    bool autoSplit = false;   // AutoSepCheck ticked
    bool splitMarker = false; // SepCheckText filled: text is split only at a marker
    int fileCount = 0;        // FileList entries
    bool joinTicked = true;   // FileAddCheck
};

// Whether a run with these settings writes an index: child pages of split texts (mail is split
// one page a message, text at the marker), or one page per input when two or more are not
// joined.
[[nodiscard]] bool WritesIndex(const ExtensionState& state);

// The extension tab. UTF-8 pages and mail pages always declare their charset, so the charset
// box is held ticked and cannot be changed while either is chosen (the user's own choice comes
// back with Shift_JIS text pages). The mail controls apply to mail only; the thread index and
// the index order only where mail is split into pages listed in an index; a search page only where there is an
// index to search from. A disabled box keeps its tick.
struct ExtensionEnables {
    bool charsetMetaPinned = false; // CharsetMeta shows ticked and is disabled
    bool mail = false; // MailHeaders (grey when disabled), SaveAttachments, HideAddresses
    bool threadIndex = false;
    bool indexOrder = false;
    bool searchIndex = false;

    bool operator==(const ExtensionEnables&) const = default;
};

[[nodiscard]] ExtensionEnables ExtensionRule(const ExtensionState& state);

} // namespace quorvane::ui
