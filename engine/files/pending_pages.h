#pragma once

#include <cstdint>

namespace quorvane::engine {

// The temporary files of the pages being written, in a fixed table that a signal handler may
// read: an interrupted run removes them on its way out, so that only finished pages are left.
// Every function here is safe to call from a signal handler.
namespace pending_pages {

// Notes the temporary file `path` before it is created. Returns a ticket for Forget, or -1 when
// the table is full or the path does not fit in it (errno is then set to EMFILE or
// ENAMETOOLONG).
[[nodiscard]] int Remember(const char* path);

// The file of `ticket` was renamed into place or removed.
void Forget(int ticket);

// Removes every noted file that is still there.
void RemoveAll();

} // namespace pending_pages

// How far the run of this process has got, for a report written from a signal handler.
struct RunMilestones {
    bool running = false;         // a run is writing pages
    std::uint64_t textNumber = 0; // the text in hand, from 1
    std::uint64_t textCount = 0;
    std::uint64_t pagesFinished = 0;
    bool mainPageFinished = false;
};

namespace run_milestones {

void Start(std::uint64_t textCount);
void EnterText(std::uint64_t textNumber);
void PageFinished(bool mainPage);
void Stop();
[[nodiscard]] RunMilestones Read();

} // namespace run_milestones

} // namespace quorvane::engine
