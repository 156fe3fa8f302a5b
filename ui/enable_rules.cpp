/*
 * Pure rule functions that turn what the controls hold into enable flags. SkipGroupRule builds on
 * ListGroupRule, and ExtensionRule calls WritesIndex for the search index.
 */
#include "ui/enable_rules.h"

namespace quorvane::ui {

ListGroupEnables ListGroupRule(bool entryFilled, ListState list) {
    ListGroupEnables enables;
    enables.add = entryFilled;
    // With count 3 and selected 2, remove and up are true but down is false, since 2 < 2 fails.
    enables.remove = list.IsSelected();
    enables.up = list.SelectionNotFirst();
    enables.down = list.SelectionNotLast();
    enables.replace = list.IsSelected() && entryFilled;
    return enables;
}

SkipGroupEnables SkipGroupRule(bool skipTicked, bool entryFilled, ListState list) {
    // Unticked gives every flag false, both the entry and list and all buttons.
    if (!skipTicked)
        return {};
    return {true, ListGroupRule(entryFilled, list)};
}

bool ExecRule(bool outFileFilled, bool fileNameFilled, int fileCount) {
    // An empty FileName with no listed files disables 実行 even when the output page is filled.
    return outFileFilled && (fileCount > 0 || fileNameFilled);
}

FileListEnables FileListRule(const FileListState& state) {
    const ListState& files = state.files;
    FileListEnables enables;
    enables.add = state.fileNameFilled;
    enables.autoSplit = state.fileNameFilled || files.count > 0;
    enables.join = files.count >= 2;
    // The separator fields need both a list that can be joined and the join ticked.
    enables.separator = files.count >= 2 && state.joinTicked;
    enables.remove = files.IsSelected();
    enables.edit = files.IsSelected();
    enables.up = files.SelectionNotFirst();
    enables.down = files.SelectionNotLast();
    return enables;
}

bool WritesIndex(const ExtensionState& state) {
    // Auto-split text without a marker writes no index this way; fileCount 2 with joinTicked false
    // still does, one page per input.
    bool splits = state.autoSplit && (state.mailMode || state.splitMarker);
    bool pagePerInput = state.fileCount >= 2 && !state.joinTicked;
    return splits || pagePerInput;
}

ExtensionEnables ExtensionRule(const ExtensionState& state) {
    ExtensionEnables enables;
    enables.charsetMetaPinned = state.utf8Pages || state.mailMode;
    enables.mail = state.mailMode;
    // The thread index and the index order both need mail that is split into pages.
    enables.threadIndex = state.mailMode && state.autoSplit;
    enables.indexOrder = state.mailMode && state.autoSplit;
    enables.searchIndex = WritesIndex(state);
    return enables;
}

} // namespace quorvane::ui
