#pragma once

#include "engine/conversion_settings.h"

#include <string>
#include <vector>

namespace quorvane::engine {

// The inputs of a run: the file list, or the single file name when the list is empty.
[[nodiscard]] std::vector<std::string> InputsOf(const ConversionSettings& settings);

// Every file a run reads: its inputs, the header file and the footer file when named.
[[nodiscard]] std::vector<std::string> FilesReadBy(const ConversionSettings& settings);

// The problems that keep a run from starting, each a message line (UTF-8), in the order found:
// no main page named, an input or a header or footer file that cannot be opened for reading
// as a file, a main page whose folder does not exist or that is a folder, or a main page that
// is one of the files the run reads. Empty when the run may start.
[[nodiscard]] std::vector<std::string> CheckBeforeRun(const ConversionSettings& settings);

} // namespace quorvane::engine
