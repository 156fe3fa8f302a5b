#include "engine/shown_text.h"

namespace quorvane::engine {

void NoteShownLine(RunContext& run, std::initializer_list<std::string_view> parts) {
    // Nothing listens yet.
    (void)run;
    (void)parts;
}

} // namespace quorvane::engine
