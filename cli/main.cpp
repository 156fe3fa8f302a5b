#include "cli/batch_run.h"
#include "cli/standard_output.h"
#include "engine/files/interrupt_cleanup.h"

#include <fcntl.h>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace quorvane::cli;
    std::ios::sync_with_stdio(false);
    // A closed standard output has nowhere to put the pages written; the run says so at its end.
    const bool stdoutOpen = ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
    KeepStandardDescriptorsTaken();
    DescriptorOutput stdoutBuffer(stdoutOpen ? STDOUT_FILENO : -1);
    std::ostream out(&stdoutBuffer);
    quorvane::engine::RemovePendingPagesOnInterrupt("quorvane-convert",
                                                    isatty(STDERR_FILENO) != 0);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int status = RunBatch(arguments, std::cin, out, std::cerr, isatty(STDIN_FILENO) != 0,
                          isatty(STDERR_FILENO) != 0, isatty(STDOUT_FILENO) != 0);
    return ConfirmOutput(status, out, std::cerr);
}
