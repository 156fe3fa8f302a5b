#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quorvane::testing {

// A FIFO for tests of code that must never wait on one. Should the code open it for reading
// and wait there for a writer, a watchdog opens the writing end once `patience` has passed, so
// that the wait ends, the code reads an empty file, and the test can fail on Rescued() instead
// of hanging.
//   GuardedFifo fifo(folder / "settings.ini");
//   EXPECT_EQ(LoadProfileFile(fifo.path()).state, ProfileFileState::Unreadable);
//   EXPECT_FALSE(fifo.Rescued());
class GuardedFifo {
public:
    explicit GuardedFifo(std::string path,
                         std::chrono::milliseconds patience = std::chrono::seconds(3));
    ~GuardedFifo();
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    const std::string& path() const { return path_; }
    // True when something waited on the FIFO and the watchdog had to release it.
    bool Rescued() const { return rescued_; }

private:
    void Watch(std::chrono::milliseconds patience);

    std::string path_;
    std::atomic<bool> rescued_{false};
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread watchdog_;
};

} // namespace quorvane::testing
