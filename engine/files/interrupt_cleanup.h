#pragma once

namespace quorvane::engine {

// Makes SIGINT and SIGTERM end the program without leaving half-written pages behind: the
// temporary files of the pages in progress are removed, and, given `programName`, one line on
// stderr says how far the run got (with `stderrIsTerminal`, over the progress bar drawn there). The
// program then ends by the signal, as it would have without the handler, so a shell sees the usual
// status (130 for SIGINT, 143 for SIGTERM). Pages already finished stay; the pages in progress, the
// main page among them, keep what they held before the run.
void RemovePendingPagesOnInterrupt(const char* programName = nullptr,
                                   bool stderrIsTerminal = false);

} // namespace quorvane::engine
