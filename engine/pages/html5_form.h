#pragma once

#include "engine/context/run_context.h"

#include <string_view>

namespace quorvane::engine {

// Pages in the HTML5 form keep the structure of the classic form (rules, <PRE> blocks, index
// tables, the user's header and footer), so users' rules and header files work in both; what
// differs is the head, a style sheet, and the index table's number column and wrapper.

[[nodiscard]] inline bool IsHtml5(const RunContext& run) {
    return run.settings.PageForm == PageFormKind::Html5;
}

// The block around an index table, which scrolls sideways in a window too narrow for the table
// instead of squeezing or hiding its columns.
inline constexpr std::string_view kScrollingTableStart = "<div class=\"index\">";
inline constexpr std::string_view kScrollingTableEnd = "</div>";

// The head of an HTML5 page: the doctype, the comment naming the program, html with its
// language, the charset of the page's encoding, the viewport, the title and the style sheet.
// The BODY line and the FONT FACE line follow as in the classic form, since browsers honour
// their attributes; the base font size, which browsers no longer honour as BASEFONT, becomes a
// rule of the style sheet.
// In mail mode the style sheet also sets off a message's header block and its forwarded
// messages, and lets the sender column of index tables wrap like the subjects.
void WriteHtml5PageHead(RunContext& run, std::string_view title);

// The block of a message's header lines, and of a forwarded message (both mail mode).
inline constexpr std::string_view kHeaderBlockStart = "<div class=\"headers\">";
inline constexpr std::string_view kForwardStart = "<div class=\"forward\">";
inline constexpr std::string_view kBlockEnd = "</div>";

// The CSS font-size that a BASEFONT size gives: "1" to "7", or "+n" and "-n" from 3; empty for
// anything else.
//   "3" -> "medium"      "+1" -> "large"      "big" -> ""
[[nodiscard]] std::string_view CssFontSizeOfBaseSize(std::string_view baseSize);

} // namespace quorvane::engine
