#include "bench/measurement.h"

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::bench {

Measurement Measure(int repeat, const std::function<bool()>& work,
                    const std::function<void()>& cleanUp) {
    Measurement best;
    best.seconds = 1e30;
    best.cpuSeconds = 1e30;
    best.ok = true;
    for (int i = 0; i < repeat; ++i) {
        cleanUp();
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0)
            _exit(work() ? 0 : 1);
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best.ok &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
        best.seconds = std::min(best.seconds, seconds);
        auto toSeconds = [](const timeval& time) {
            return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
        };
        best.cpuSeconds =
            std::min(best.cpuSeconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime));
        best.peakKiB = std::max(best.peakKiB, usage.ru_maxrss);
    }
    return best;
}

} // namespace quorvane::bench
