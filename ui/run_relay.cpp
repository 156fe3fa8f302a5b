/*
 * Lets a run on its own thread report to the window's RunHost. Progress goes into four relaxed
 * atomics that Progress reads, and most other calls become RunHost calls through Tell. Questions
 * and folder waits block on one mutex and condition variable, which Abandon and WakeUp signal.
 * Tell posts a call to context_'s thread while busy_ is set, and otherwise queues it in afterBusy_
 * for Finish to replay in order once the notices are handed over.
 */
#include "ui/run_relay.h"

#include "ui/run_host.h"

#include <chrono>
#include <memory>

namespace quorvane::ui {
namespace {

// How often a run that waits for its output folder looks again.
constexpr std::chrono::milliseconds kFolderWaitInterval(200);

} // namespace

RunRelay::RunRelay(RunHost& host, QObject* context, const std::atomic<bool>& stop)
    : host_(host), context_(context), stop_(stop) {}

// Each value is loaded on its own, so one reading can combine parts of two different updates.
RunProgress RunRelay::Progress() const {
    return {
        fileValue_.load(std::memory_order_relaxed), fileMaximum_.load(std::memory_order_relaxed),
        lineValue_.load(std::memory_order_relaxed), lineMaximum_.load(std::memory_order_relaxed)};
}

void RunRelay::Abandon() {
    std::lock_guard lock(mutex_);
    // abandoned_ is never cleared, so every later question or wait of the run also ends at once.
    abandoned_ = true;
    wake_.notify_all();
}

void RunRelay::WakeUp() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    wake_.notify_all();
}

void RunRelay::Finish() {
    // Clearing after the move gives warnings_ a known empty state.
    host_.TakeWarnings(std::move(warnings_));
    warnings_.Clear();
    std::vector<std::function<void(RunHost&)>> calls;
    // Swapping leaves afterBusy_ empty, so a second Finish replays nothing.
    calls.swap(afterBusy_);
    for (const auto& call : calls)
        call(host_);
}

void RunRelay::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(context_, std::move(call), Qt::QueuedConnection);
}

void RunRelay::Tell(std::function<void(RunHost&)> call) {
    // EndRun clears busy_ before it calls Tell, so host.EndRun and everything after it wait for
    // Finish; BeginRun sets busy_ first, so its own call is posted.
    if (busy_)
        Post([this, call = std::move(call)] { call(host_); });
    else
        afterBusy_.push_back(std::move(call));
}

void RunRelay::BeginRun() {
    busy_ = true;
    Tell([](RunHost& host) { host.BeginRun(); });
}

void RunRelay::SetFileProgress(std::int64_t value, std::int64_t maximum) {
    fileMaximum_.store(maximum, std::memory_order_relaxed);
    fileValue_.store(value, std::memory_order_relaxed);
}

void RunRelay::SetLineProgress(std::int64_t value, std::int64_t maximum) {
    // Called for every line: two stores, no lock, no call across threads.
    lineMaximum_.store(maximum, std::memory_order_relaxed);
    lineValue_.store(value, std::memory_order_relaxed);
}

void RunRelay::ShowInputFile(const std::string& path) {
    Tell([path](RunHost& host) { host.ShowInputFile(path); });
}

bool RunRelay::AskYesNo(const std::string& prompt) {
    // A run that is stopping writes over nothing more.
    if (stop_.load())
        return false;
    struct Question {
        bool answered = false;
        bool yes = false;
    };
    // The answer lives in a shared object that the posted call holds, so it stays valid if the run
    // stops waiting through Abandon before the window answers.
    auto question = std::make_shared<Question>();
    Post([this, question, prompt] {
        const bool yes = host_.AskYesNo(prompt);
        std::lock_guard lock(mutex_);
        question->answered = true;
        question->yes = yes;
        wake_.notify_all();
    });
    std::unique_lock lock(mutex_);
    // The predicate also covers spurious wakeups; a question ended by Abandon returns No.
    wake_.wait(lock, [&] { return question->answered || abandoned_; });
    return question->answered && question->yes;
}

bool RunRelay::WaitForOutputFolder(const std::string&) {
    if (!toldOfWait_) {
        toldOfWait_ = true;
        Tell([](RunHost& host) { host.ShowWaitingForFolder(); });
    }
    std::unique_lock lock(mutex_);
    // Returns after at most 200 ms, or earlier on WakeUp or Abandon; woken_ is consumed here, so
    // one WakeUp ends one wait.
    wake_.wait_for(lock, kFolderWaitInterval, [&] { return abandoned_ || woken_; });
    woken_ = false;
    return !abandoned_;
}

void RunRelay::Beep(engine::BeepKind kind) {
    Tell([kind](RunHost& host) { host.Beep(kind); });
}

void RunRelay::EndRun() {
    busy_ = false;
    Tell([](RunHost& host) { host.EndRun(); });
}

void RunRelay::StartHTMLEditor(const std::string& path) {
    Tell([path](RunHost& host) { host.StartHTMLEditor(path); });
}

void RunRelay::ShowWrittenFiles(const engine::PageList& outFileList) {
    Tell([outFileList](RunHost& host) { host.ShowWrittenFiles(outFileList); });
}

void RunRelay::ReportError(const std::string& message) {
    Tell([message](RunHost& host) { host.ReportError(message); });
}

void RunRelay::Warn(const std::string& message) {
    // Kept here, bounded, rather than posted: a hostile archive gives one for every message.
    warnings_.Add(message);
}

} // namespace quorvane::ui
