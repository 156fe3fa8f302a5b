/*
 * Times work in forked children. Measure runs cleanUp, then forks; the child runs work and exits
 * with its result. The parent takes wall time itself and reads CPU time and peak memory from
 * wait4's rusage for that child alone. KeepBest folds each run into the result, and
 * ReadBenchOptions parses the shared command line.
 */
#include "bench/measurement.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::bench {

Measurement Measure(int repeat, const std::function<bool()>& work,
                    const std::function<void()>& cleanUp) {
    auto toSeconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    // Times start at 1e30 so the first run replaces them; with repeat 0, those values come back
    // with ok still true.
    Measurement best;
    for (int i = 0; i < repeat; ++i) {
        cleanUp();
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0)
            _exit(work() ? 0 : 1);
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        Measurement run;
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
        // ru_maxrss is reported in KiB on Linux.
        run.peakKiB = usage.ru_maxrss;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        KeepBest(best, run);
    }
    return best;
}

void KeepBest(Measurement& best, const Measurement& next) {
    best.seconds = std::min(best.seconds, next.seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, next.cpuSeconds);
    best.peakKiB = std::max(best.peakKiB, next.peakKiB);
    best.ok &= next.ok;
}

BenchOptions ReadBenchOptions(int argc, char** argv) {
    namespace fs = std::filesystem;
    BenchOptions options;
    options.root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // Options come in name-value pairs. An unknown name skips its value, and a final lone argument
    // is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--size-mib")
            options.sizeMiB = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--dir")
            options.root = argv[i + 1];
        else if (option == "--repeat")
            options.repeat = std::atoi(argv[i + 1]);
        else if (option == "--case")
            options.only = argv[i + 1];
        else if (option == "--jobs")
            options.jobs = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    return options;
}

} // namespace quorvane::bench
