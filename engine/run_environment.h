#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace quorvane::engine {

// One open output page as the run sees it. Functions return 0 or an errno value.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    [[nodiscard]] virtual int Write(const char* data, std::size_t size) = 0;
    [[nodiscard]] virtual int Close() = 0;
};

// Opens output pages. The run writes through the real file system; tests substitute pages that
// fail after a number of bytes.
class PageFiles {
public:
    virtual ~PageFiles() = default;
    // Opens `path` for writing (created or emptied) or, with `append`, for writing at its end.
    // Returns nullptr and sets `error` to an errno value when it cannot.
    [[nodiscard]] virtual std::unique_ptr<PageOutput> Open(const std::string& path, bool append,
                                                           int& error) = 0;
};

// The real file system.
[[nodiscard]] PageFiles& RealPageFiles();

// What a run takes from its surroundings besides its settings and host.
struct RunEnvironment {
    PageFiles* files = nullptr;          // nullptr: the real file system
    std::function<std::tm()> localTime;  // empty: the local time of the system clock
};

} // namespace quorvane::engine
