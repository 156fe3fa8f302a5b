#include "cli/batch_run.h"
#include "engine/interrupt_cleanup.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    quorvane::engine::RemovePendingPagesOnInterrupt("quorvane-convert",
                                                    isatty(STDERR_FILENO) != 0);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return quorvane::cli::RunBatch(arguments, std::cin, std::cout, std::cerr,
                                   isatty(STDIN_FILENO) != 0, isatty(STDERR_FILENO) != 0);
}
