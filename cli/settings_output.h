#pragma once

#include "cli/options.h"
#include "settings/batch_settings.h"

#include <iosfwd>

namespace quorvane::cli {

// --print-settings and --save-settings: shows the settings of a run on `out` for reading
// (control characters escaped when `out` is a terminal), and saves them to the named file as
// a settings file. Returns the exit status: 0, or 1 when the file could not be saved, which is
// told on `err` with the system's reason.
int ShowSettings(const Options& options, const settings::BatchSettings& batch, std::ostream& out,
                 std::ostream& err, bool outIsTerminal);

} // namespace quorvane::cli
