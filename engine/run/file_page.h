#pragma once

#include "engine/context/run_context.h"

#include <cstdint>
#include <string>

namespace quorvane::engine {

// The name of the page of input `inputPath`, file number `fileNumber`, in index mode: the stem
// + ".htm", or, when that page would be the main page, a file the run reads or a page already
// written, stem + "-" + number + ".htm", then stem + "-" + number + "-" + k + ".htm" for
// k = 2, 3, ... until one is free.
//   "/mail/a/x.txt", 1 -> "x.htm"; a second "/mail/b/x.txt", 2 -> "x-2.htm"
[[nodiscard]] std::string FilePageName(const RunContext& run, const std::string& inputPath,
                                       std::uint64_t fileNumber);

// Index mode: writes the input `inputPath` into a page of its own beside the main page and adds
// its row, numbered `fileNumber`, to the main index. Called with the main page current; leaves
// it current again.
void WriteFilePage(RunContext& run, const std::string& inputPath, std::uint64_t fileNumber);

} // namespace quorvane::engine
