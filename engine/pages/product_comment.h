#pragma once

#include "engine/context/run_context.h"

namespace quorvane::engine {

// The comment line naming the program and its version.
void WriteProductComment(RunContext& run);

} // namespace quorvane::engine
