#pragma once

#include "engine/capture_state.h"
#include "engine/run_context.h"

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

// A page name (in the pages' encoding) as it stands in HREF="...": a relative URL in which
// control characters, blank, '"', '#', '%', '<', '>' and '?' are percent-encoded and '&' is
// written as "&amp;", so that no name can end the attribute or change what the link points to.
// Other bytes, double-byte characters among them, stay as they are; but in UTF-8 pages a byte
// that is no part of a UTF-8 character is percent-encoded too, so that the page stays UTF-8 and
// the link still leads to a file whose name is not.
//   "a b&c.htm" -> "a%20b&amp;c.htm"      "x\"><s>.htm" -> "x%22%3E%3Cs%3E.htm"
//   "\xFF.htm", Utf8 -> "%FF.htm"
[[nodiscard]] std::string HrefOfPageName(std::string_view name,
                                         PageEncoding page = PageEncoding::ShiftJis);

// The table, list and rule closings.
void WriteIndexEnd(RunContext& run);

} // namespace quorvane::engine
