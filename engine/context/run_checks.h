#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <string>
#include <vector>

namespace quorvane::engine {

// The inputs of a run: the file list, or the single file name when the list is empty.
[[nodiscard]] std::vector<std::string> InputsOf(const ConversionSettings& settings);

// Every file a run reads: its inputs, the header file and the footer file when named.
[[nodiscard]] std::vector<std::string> FilesReadBy(const ConversionSettings& settings);

// Whether a run writes each input on a page of its own under an index: two or more inputs that
// are not joined.
[[nodiscard]] bool IsIndexMode(const ConversionSettings& settings);

// Whether a run splits its texts into child pages: at marker lines when splitting is on and has
// a marker; in mail mode, at every message, since a mail text says itself where each begins.
[[nodiscard]] bool IsSplitting(const ConversionSettings& settings);

// The problems that keep a run from starting, each a message line (UTF-8), in the order found:
// no main page named; an input, header or footer file that is not a regular file or cannot be
// opened for reading (a pipe, a device, a socket or a folder is refused without waiting on
// it); a main page whose folder cannot be used or written to, that is a folder, that exists
// and cannot be written, or that is one of the files the run reads; with splitting, a child
// page name that would leave the folder or break a line; in index mode, an input whose page
// name would hold a line break. Empty when the run may start.
[[nodiscard]] std::vector<std::string> CheckBeforeRun(const ConversionSettings& settings);

} // namespace quorvane::engine
