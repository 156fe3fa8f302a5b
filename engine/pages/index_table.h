#pragma once

#include "engine/context/run_context.h"
#include "engine/interfaces/capture_state.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::engine {

// An index table lists pages by number, sender, date and linked subject. Each operation
// writes into the current page.

// The rule, the list and table openings and the caption row. With `threadPage` (a bare page
// name, UTF-8), a link to that thread page stands between the rule and the table. HTML5 pages
// wrap the table in a block that scrolls sideways in a narrow window.
void WriteIndexHeader(RunContext& run, std::string_view threadPage = {});

// One row for the page `pageName` (UTF-8, a bare file name) numbered `number`, from `capture`.
// The captured sender, date and subject are escaped like text lines, since mail headers come
// from outside; missing ones show "??????????" and "??/??/??", and the link text falls back
// from the subject to the page's first line to the page name, so the link can always be
// clicked. A row with an `anchor` gets it as its id, for links to the row. HTML5 pages leave
// the number's <RIGHT> out: their style sheet aligns the column.
void WriteIndexRow(RunContext& run, std::uint64_t number, std::string_view pageName,
                   const CaptureState& capture, std::string_view anchor = {});

// The table, list and rule closings.
void WriteIndexEnd(RunContext& run);

} // namespace quorvane::engine
