#pragma once

#include "cli/options.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace quorvane::cli {

// Runs the batch converter on `arguments` (without the program name) and returns its exit
// status: 0 when the pages were written (each printed once on `out`, main page first), 1 when
// the run was refused or failed (also when it had to ask about overwriting a page and there
// was no terminal to ask on; the pages a failed run did replace are printed all the same), 2 for a usage error or a settings file that cannot be read, 3
// when the pages were written but a text was cut short because a child page was not to be
// overwritten (said on `err` even with -q). What is printed on a terminal (`outIsTerminal`)
// has its control characters escaped. Whether `out` could be written is for the caller to
// check (see ConfirmOutput).
int RunBatch(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
             std::ostream& err, bool inIsTerminal, bool errIsTerminal, bool outIsTerminal = false);

} // namespace quorvane::cli
