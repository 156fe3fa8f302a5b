#pragma once

#include "engine/context/run_context.h"
#include "engine/interfaces/page_text_listener.h"

#include <initializer_list>
#include <string_view>

namespace quorvane::engine {

// What a reader sees on the pages that an index lists is told to the run's PageTextListener,
// if it has one, through these. Outside a listed page (the text before a split text's first
// marker, on its index page) nothing is told.

// A listed page `name` (bare, UTF-8) has been started as the current page.
void BeginListedPage(RunContext& run, std::string_view name);

// The listed page in hand is complete, with the row `row`.
void EndListedPage(RunContext& run, const ListedPage& row);

// The listed page in hand, if any, is not written after all.
void DropListedPage(RunContext& run);

// Whether the run tells anyone what its pages show: the check before a line's text is made.
[[nodiscard]] inline bool TellsShownText(const RunContext& run) {
    return run.listedPageInHand;
}

// A converted text line the current page shows, not escaped; with hidden addresses, it is told
// as shown.
void NoteTextLine(RunContext& run, std::string_view line);

// A line of the current page that is empty or holds only blanks: told as an empty line, a break
// that no term crosses. It alone does not make the page one that shows text.
void NoteBlankLine(RunContext& run);

// A line a reader sees on the current page that the run wrote itself rather than through the
// line loop: a message's header line, an attachment line, a notice. Its text is `parts` one
// after another, in the pages' encoding, not escaped ("From", ": ", "山田 太郎"). Every such
// line passes here once it is written, so this is where to learn all that a page shows besides
// its converted lines.
void NoteShownLine(RunContext& run, std::initializer_list<std::string_view> parts);

// The row a listed page gets in its index, from what it captured.
[[nodiscard]] ListedPage ListedRow(const RunContext& run, std::string_view name,
                                   const CaptureState& capture);

} // namespace quorvane::engine
