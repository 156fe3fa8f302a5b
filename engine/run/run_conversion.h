#pragma once

#include "engine/interfaces/conversion_host.h"
#include "engine/interfaces/conversion_settings.h"
#include "engine/interfaces/cut_short_text.h"
#include "engine/interfaces/page_list.h"
#include "engine/interfaces/run_environment.h"
#include "engine/interfaces/run_failure.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::engine {

enum class RunOutcome {
    Succeeded, // every page written; the host was asked to open or list them
    Refused,   // problems found before anything was written; reported once, nothing written
    Failed,    // a failure during the run; reported once; finished pages stay, the pages in
               // progress (the main page among them) are left as they were
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Succeeded;
    // Every page written, each once, in the order first opened, the main page first. After a
    // failure, only the pages that were finished: those the run replaced.
    PageList OutFileList;
    // The texts cut short by a refused overwrite, in the order met.
    std::vector<CutShortText> cutShort;
    // What stopped a failed run (the host was told already).
    std::optional<RunFailure> failure;
};

// Runs one conversion of `settings` to its end: writes the main page and, by splitting and in
// index mode, the child and file pages, talking to the user only through `host`. Before
// anything is written it checks that every file it reads is a regular file that can be read
// and that the pages can be written; it never writes over a file it reads, and holds the
// output folder against other runs while it writes. Every page replaces the file at its name
// only when it is complete. It throws nothing: running out of memory ends the run as a failure.
//   RunConversion(settings, window).outcome == RunOutcome::Succeeded
[[nodiscard]] RunResult RunConversion(const ConversionSettings& settings, ConversionHost& host,
                                      const RunEnvironment& environment = RunEnvironment());

} // namespace quorvane::engine
