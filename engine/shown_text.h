#pragma once

#include "engine/run_context.h"

#include <initializer_list>
#include <string_view>

namespace quorvane::engine {

// A line a reader sees on the current page that the run wrote itself rather than through the
// line loop: a message's header line, an attachment line, a notice. Its text is `parts` one
// after another, in the pages' encoding, not escaped ("From", ": ", "山田 太郎"). Every such
// line passes here once it is written, so this is where to learn all that a page shows besides
// its converted lines.
void NoteShownLine(RunContext& run, std::initializer_list<std::string_view> parts);

} // namespace quorvane::engine
