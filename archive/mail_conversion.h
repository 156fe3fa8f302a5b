#pragma once

#include "engine/context/run_context.h"
#include "engine/lines/line_conversion.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::archive {

using engine::ConvertedText;
using engine::RunContext;

// Mail mode: converts the inputs `paths`, read as one mail text (their messages in the order
// the run asks for), into the current page. Each message shows its header block (the chosen
// headers, escaped, written by the run), then its body's lines through the line loop, its
// attachment lines (linking the attachments, saved beside `indexPage` when the run saves them;
// images also shown after the body), its forwarded messages set off, and its notices (each
// also told to the host as a warning). With splitting, each message has a child page of its
// own, titled by its subject and listed in `indexPage`'s table from its row `rowNumber` on;
// without, the messages follow one another, each after a rule. Lines a text gives before its
// first message (a text that is no mail) stand before them, converted as any text is.
// `onInput` is told the index in `paths` of the input in hand whenever it changes. Afterwards
// the current page is as ConvertText leaves it; the result's `firstMessage` is what the first
// message shows in an index row.
ConvertedText ConvertMail(RunContext& run, const std::vector<std::string>& paths,
                          const std::string& indexPage, std::uint64_t& rowNumber,
                          const std::function<void(std::size_t input)>& onInput = {});

} // namespace quorvane::archive
