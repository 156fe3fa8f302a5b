#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "engine/run/run_conversion.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace quorvane::ui {

class RunHost;
class RunRelay;

// A conversion run on a thread of its own, so that the window paints and answers while it
// goes. The run talks to the window's RunHost through a relay: its progress is read from the
// window's thread a few times a second; the input in hand, its sounds and its questions are
// passed to the window's thread (a question waits there for its answer); what ends the run
// (the busy state left, the pages opened or listed, the report) is told once the thread has
// ended.
//
// Stop() asks the run to end at its next line, message or input, as an interrupt of the batch
// converter ends it: the finished pages stay, the pages in progress keep what they held, and
// the report says which pages were replaced.
class BackgroundRun final : public QObject {
    Q_OBJECT

public:
    BackgroundRun(RunHost& host, QObject* parent);
    // A run still going is stopped, and waited for; whatever it would still tell the window is
    // dropped.
    ~BackgroundRun() override;

    // Starts a run of `settings`. `prepare` runs on the run's thread before it and may set up
    // what the run reads through (the window's: the decoding library and the search index).
    // Returns false, and starts nothing, while a run is going.
    using Runner = std::function<engine::RunResult(
        const engine::ConversionSettings&, engine::ConversionHost&, const std::atomic<bool>& stop)>;
    bool Start(engine::ConversionSettings settings, Runner runner);
    // Asks the run to stop; it ends soon after, and `finished` says so.
    void Stop();
    // From Start until `finished` is emitted.
    [[nodiscard]] bool Running() const { return running_; }
    [[nodiscard]] bool StopAsked() const { return stop_.load(); }
    // The result of the last run that ended.
    [[nodiscard]] const engine::RunResult& LastResult() const { return result_; }

signals:
    // The run has ended and the window has been told all it said.
    void finished();

private:
    void ShowProgress();
    void OnThreadEnded();

    RunHost& host_;
    std::unique_ptr<RunRelay> relay_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    QTimer progressTimer_;
    engine::RunResult result_;
};

} // namespace quorvane::ui
