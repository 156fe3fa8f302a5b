/*
 * Keeps a fixed table of temporary page paths and a set of run counters in static atomics, with no
 * allocation and no locks, so a signal handler can read them. Remember claims a free slot, fills
 * its path, then marks it held. Forget frees a slot, and RemoveAll unlinks each held path. Read
 * loads each counter on its own, so its fields may come from different moments.
 */
#include "engine/files/pending_pages.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace quorvane::engine {
namespace {

// A run keeps at most three pages open (the main page, a file page, a child page); the rest
// leaves room for hosts that run more than one conversion.
constexpr int kSlots = 16;

// kFilling keeps RemoveAll off a slot whose path is only half copied; RemoveAll reads only kHeld
// slots.
enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

// Only lock-free atomics may be used from a signal handler, so the build stops where these are not
// lock-free.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

Slot slots[kSlots];

std::atomic<bool> running{false};
std::atomic<std::uint64_t> textNumber{0};
std::atomic<std::uint64_t> textCount{0};
std::atomic<std::uint64_t> pagesFinished{0};
std::atomic<bool> mainPageFinished{false};

} // namespace

namespace pending_pages {

int Remember(const char* path) {
    std::size_t length = std::strlen(path);
    // A path of PATH_MAX bytes or more would leave no room for its terminating NUL.
    if (length >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        // Only the caller whose exchange succeeds owns the slot, so two callers never fill the
        // same one.
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(slots[i].path, path, length + 1);
            slots[i].state.store(kHeld);
            return i;
        }
    }
    errno = EMFILE;
    return -1;
}

void Forget(int ticket) {
    if (ticket >= 0 && ticket < kSlots)
        slots[ticket].state.store(kFree);
}

void RemoveAll() {
    for (Slot& slot : slots)
        if (slot.state.load() == kHeld)
            ::unlink(slot.path);
}

} // namespace pending_pages

namespace run_milestones {

void Start(std::uint64_t count) {
    textNumber.store(0);
    textCount.store(count);
    pagesFinished.store(0);
    mainPageFinished.store(false);
    running.store(true);
}

void EnterText(std::uint64_t number) {
    textNumber.store(number);
}

void PageFinished(bool mainPage) {
    pagesFinished.fetch_add(1);
    if (mainPage)
        mainPageFinished.store(true);
}

void Stop() {
    running.store(false);
}

RunMilestones Read() {
    RunMilestones m;
    m.running = running.load();
    m.textNumber = textNumber.load();
    m.textCount = textCount.load();
    m.pagesFinished = pagesFinished.load();
    m.mainPageFinished = mainPageFinished.load();
    return m;
}

} // namespace run_milestones

} // namespace quorvane::engine
