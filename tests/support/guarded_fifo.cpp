#include "tests/support/guarded_fifo.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::testing {

GuardedFifo::GuardedFifo(std::string path, std::chrono::milliseconds patience)
    : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make a FIFO at " + path_);
    watchdog_ = std::thread([this, patience] { Watch(patience); });
}

GuardedFifo::~GuardedFifo() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    watchdog_.join();
}

void GuardedFifo::Watch(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (stopped_.wait_for(lock, patience, [this] { return stop_; }))
        return;
    // A writer can open without waiting only while a reader has the FIFO open: then someone
    // is waiting on it. Opening and closing the writing end gives that reader an empty file.
    do {
        int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            rescued_ = true;
            ::close(fd);
        }
    } while (!stopped_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stop_; }));
}

} // namespace quorvane::testing
