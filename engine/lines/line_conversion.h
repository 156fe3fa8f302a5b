#pragma once

#include "engine/context/run_context.h"
#include "engine/interfaces/converted_text.h"

#include <cstdint>
#include <string>

namespace quorvane::engine {

// Converts the text file at `path` into the current page inside "<PRE>" and "</PRE>", line by
// line: rules replace lines, "<" and ">" are escaped, skipped lines are dropped, subject lines
// are set off, and subject, date, sender and first line are captured. With splitting on,
// marker lines open numbered child pages beside `indexPage`, which gets their index table;
// `rowNumber` numbers its rows and is advanced. Afterwards the current page is `indexPage`
// when the text was split, else the page current at the call. Stops early when the user
// refuses to overwrite a child page, or the run fails.
ConvertedText ConvertText(RunContext& run, const std::string& path, const std::string& indexPage,
                          std::uint64_t& rowNumber);

// Mail mode: converts a line of a message's body into the current page as ConvertText converts
// a text's lines (an empty or blank line as it stands), except that no line splits the text.
// `quote` (markup) goes before whatever stands for the line: the classic form sets forwarded
// messages off so.
void ConvertMessageLine(RunContext& run, std::string_view line, std::string_view quote = {});

} // namespace quorvane::engine
