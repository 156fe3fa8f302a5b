#pragma once

#include "engine/interfaces/conversion_host.h"
#include "ui/run_warnings.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace quorvane::ui {

class RunHost;

// Where a run's progress stands, as the run's thread last told it.
struct RunProgress {
    std::int64_t fileValue = 0;
    std::int64_t fileMaximum = 0;
    std::int64_t lineValue = 0;
    std::int64_t lineMaximum = 0;
};

// The host a run on its own thread talks to, standing in for the window's RunHost, which lives
// on the window's thread. Progress is kept in atomics for the window to read when it paints;
// the input in hand and the sounds are posted to the window's thread; a question is posted
// there and the run waits for its answer. What the run says once it has left its busy state
// (the pages to open or list, its report) is kept, in order, for the window to take when the
// thread has ended, when nothing it shows can change any more.
class RunRelay final : public engine::ConversionHost {
public:
    // `context` lives on the window's thread and outlives the run's thread; what is posted to it
    // and not yet done when it goes is dropped.
    RunRelay(RunHost& host, QObject* context, const std::atomic<bool>& stop);

    [[nodiscard]] RunProgress Progress() const;
    // Ends every wait of the run for the window at once, answering No: the window is going.
    void Abandon();
    // Wakes a run that waits for its output folder, to find it stopped.
    void WakeUp();
    // The calls made after the busy state ended, applied to the host in order, with the notices
    // handed over first. Only once the run's thread has ended.
    void Finish();

    void BeginRun() override;
    void SetFileProgress(std::int64_t value, std::int64_t maximum) override;
    void SetLineProgress(std::int64_t value, std::int64_t maximum) override;
    void ShowInputFile(const std::string& path) override;
    bool AskYesNo(const std::string& prompt) override;
    bool WaitForOutputFolder(const std::string& folder) override;
    void Beep(engine::BeepKind kind) override;
    void EndRun() override;
    void StartHTMLEditor(const std::string& path) override;
    void ShowWrittenFiles(const engine::PageList& outFileList) override;
    void ReportError(const std::string& message) override;
    void Warn(const std::string& message) override;

private:
    // Runs `call` on the window's thread: at once while the run is busy, at Finish otherwise.
    void Tell(std::function<void(RunHost&)> call);
    void Post(std::function<void()> call);

    RunHost& host_;
    QObject* context_;
    const std::atomic<bool>& stop_;
    std::atomic<std::int64_t> fileValue_{0};
    std::atomic<std::int64_t> fileMaximum_{0};
    std::atomic<std::int64_t> lineValue_{0};
    std::atomic<std::int64_t> lineMaximum_{0};
    bool busy_ = false;
    bool toldOfWait_ = false;
    RunWarnings warnings_;
    std::vector<std::function<void(RunHost&)>> afterBusy_;

    // What ends a question or a wait of the run; guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool abandoned_ = false;
    bool woken_ = false;
};

} // namespace quorvane::ui
