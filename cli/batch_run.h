#pragma once

#include "cli/options.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace quorvane::cli {

// Runs the batch converter on `arguments` (without the program name) and returns its exit
// status: 0 when the pages were written (each printed once on `out`, main page first), 1 when
// the run was refused or failed, 2 for a usage error.
int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
             std::ostream& err, bool inIsTerminal, bool errIsTerminal);

} // namespace quorvane::cli
