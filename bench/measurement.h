#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quorvane::bench {

struct Measurement {
    double seconds = 1e30;    // wall-clock time
    double cpuSeconds = 1e30; // user and system time, which other work on the machine skews less
    long peakKiB = 0;
    bool ok = true;
};

// Runs `work` `repeat` times, each in a child process of its own so that its peak resident
// memory can be read, after `cleanUp`. Gives the fastest times and the highest peak; ok when
// every run returned true.
Measurement Measure(int repeat, const std::function<bool()>& work,
                    const std::function<void()>& cleanUp);

// Folds `next` into `best`: the lower times, the higher peak, ok only when both are.
void KeepBest(Measurement& best, const Measurement& next);

// The options both benchmarks take: --size-mib N (of the largest input), --dir DIR (where the
// inputs are generated; /dev/shm by default), --repeat N (runs of each case), --case TEXT (only
// the cases whose name holds TEXT), --jobs N (the threads that decode mail, as the batch
// converter's --jobs; 0, the default, as many as the processors allow).
struct BenchOptions {
    std::uint64_t sizeMiB = 200;
    int repeat = 3;
    std::filesystem::path root;
    std::string only;
    unsigned jobs = 0;
};

[[nodiscard]] BenchOptions ReadBenchOptions(int argc, char** argv);

} // namespace quorvane::bench
