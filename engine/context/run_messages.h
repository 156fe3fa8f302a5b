#pragma once

#include "engine/interfaces/run_failure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane::engine {

// The texts a run reports through its host. Paths are shown as given; reasons are the system's.

// The system's text for an errno value, or for one of NotRegularFile.
[[nodiscard]] std::string SystemReason(int error);
[[nodiscard]] std::string NoOutputFileMessage();
[[nodiscard]] std::string NoInputFileMessage();
[[nodiscard]] std::string UnreadableInputMessage(const std::string& path, int error);
[[nodiscard]] std::string UnreadableHeaderMessage(const std::string& path, int error);
[[nodiscard]] std::string UnreadableFooterMessage(const std::string& path, int error);
[[nodiscard]] std::string MissingOutputFolderMessage(const std::string& folder);
[[nodiscard]] std::string UnusableOutputFolderMessage(const std::string& folder, int error);
[[nodiscard]] std::string UnwritableOutputFolderMessage(const std::string& folder, int error);
[[nodiscard]] std::string OutputIsFolderMessage(const std::string& path);
[[nodiscard]] std::string UnwritableOutputMessage(const std::string& path, int error);
[[nodiscard]] std::string OutputIsInputMessage(const std::string& path);
[[nodiscard]] std::string UnsafeChildFileNameMessage(const std::string& name);
[[nodiscard]] std::string InputNameWithLineBreakMessage(const std::string& path);
[[nodiscard]] std::string OutputFolderBusyMessage(const std::string& folder);
// The run was stopped while it waited for another run to let go of `folder`.
[[nodiscard]] std::string OutputFolderStopMessage(const std::string& folder);
[[nodiscard]] std::string OutputFolderLockMessage(const std::string& folder, int error);
// The first line of every report of a run refused before it started.
[[nodiscard]] std::string RunRefusedHeading();
// The whole report of a run that failed part-way.
[[nodiscard]] std::string RunFailedMessage(const RunFailure& failure);
// What a run that was stopped before it had replaced any page left: every page as it was.
[[nodiscard]] std::string NothingReplacedMessage();
// What a run that failed part-way had done: `pages` pages in place, replaced or new, when it
// stopped in text `textNumber` of `textCount`. The main page is never among them: it is put in
// place last.
[[nodiscard]] std::string PagesReplacedBeforeFailureMessage(std::size_t pages,
                                                            std::uint64_t textNumber,
                                                            std::uint64_t textCount);

} // namespace quorvane::engine
