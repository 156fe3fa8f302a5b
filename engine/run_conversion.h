#pragma once

#include "engine/conversion_host.h"
#include "engine/conversion_settings.h"
#include "engine/run_environment.h"

#include <string>
#include <vector>

namespace quorvane::engine {

enum class RunOutcome {
    Succeeded, // every page written; the host was asked to open or list them
    Refused,   // problems found before anything was written; reported once, nothing written
    Failed,    // a failure during the run; pages closed, reported once, written pages stay
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Succeeded;
    // Every page opened for writing, in the order first opened, the main page first.
    std::vector<std::string> OutFileList;
};

// Runs one conversion of `settings` to its end: writes the main page and, by splitting and in
// index mode, the child and file pages, talking to the user only through `host`. Before
// anything is written it checks that every file it reads can be read and that the main page's
// folder exists; it never writes over a file it reads.
//   RunConversion(settings, window).outcome == RunOutcome::Succeeded
[[nodiscard]] RunResult RunConversion(const ConversionSettings& settings, ConversionHost& host,
                                      const RunEnvironment& environment = RunEnvironment());

} // namespace quorvane::engine
