#pragma once

#include <functional>

namespace quorvane::bench {

struct Measurement {
    double seconds = 0;    // wall-clock time
    double cpuSeconds = 0; // user and system time, which other work on the machine skews less
    long peakKiB = 0;
    bool ok = false;
};

// Runs `work` `repeat` times, each in a child process of its own so that its peak resident
// memory can be read, after `cleanUp`. Gives the fastest times and the highest peak; ok when
// every run returned true.
Measurement Measure(int repeat, const std::function<bool()>& work,
                    const std::function<void()>& cleanUp);

} // namespace quorvane::bench
