/*
 * Runs a conversion on its own std::thread while a QTimer on the window's thread polls the relay
 * for progress. Start makes a fresh relay and prepares the host; the thread runs the runner and
 * posts its result back as a queued call. OnThreadEnded then joins the thread, shows the last
 * progress, marks whether the run was stopped, finishes the relay and emits finished. The stop
 * flag is shared by Stop, the relay and the runner.
 */
#include "ui/background_run.h"

#include "engine/files/pending_pages.h"
#include "ui/run_host.h"
#include "ui/run_relay.h"

#include <chrono>

namespace quorvane::ui {
namespace {

// How often the window shows where the run stands: often enough to look smooth, and to read
// the counts.
constexpr std::chrono::milliseconds kProgressInterval(50);

} // namespace

BackgroundRun::BackgroundRun(RunHost& host, QObject* parent) : QObject(parent), host_(host) {
    progressTimer_.setInterval(kProgressInterval);
    connect(&progressTimer_, &QTimer::timeout, this, &BackgroundRun::ShowProgress);
}

BackgroundRun::~BackgroundRun() {
    // Nothing to wait for when no thread was started or OnThreadEnded has already joined it.
    if (!thread_.joinable())
        return;
    stop_.store(true);
    // The flag is set and the relay abandoned before the join, so the run is asked to end before
    // the destructor waits on it.
    relay_->Abandon();
    thread_.join();
}

bool BackgroundRun::Start(engine::ConversionSettings settings, Runner runner) {
    if (running_)
        return false;
    // Assigning a new std::thread over a joinable one would call std::terminate.
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    stop_.store(false);
    result_ = {};
    // One relay per run, sharing stop_ with the runner.
    relay_ = std::make_unique<RunRelay>(host_, this, stop_);
    host_.PrepareRun(settings.MailMode);
    // The lambda captures this, so the object must outlive the thread; the destructor's join keeps
    // that.
    thread_ = std::thread([this, settings = std::move(settings), runner = std::move(runner)] {
        engine::RunResult result = runner(settings, *relay_, stop_);
        // Handed over once the run has let go of everything; the window takes it from there.
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                result_ = std::move(result);
                OnThreadEnded();
            },
            Qt::QueuedConnection);
    });
    progressTimer_.start();
    return true;
}

void BackgroundRun::Stop() {
    // Does nothing when idle or when a stop was already asked, so ShowStopping is shown once per
    // run.
    if (!running_ || stop_.load())
        return;
    stop_.store(true);
    relay_->WakeUp();
    host_.ShowStopping();
}

void BackgroundRun::ShowProgress() {
    if (!host_.Running())
        return;
    const RunProgress progress = relay_->Progress();
    host_.SetFileProgress(progress.fileValue, progress.fileMaximum);
    host_.SetLineProgress(progress.lineValue, progress.lineMaximum);
    host_.ShowPagesFinished(engine::run_milestones::Read().pagesFinished);
}

void BackgroundRun::OnThreadEnded() {
    thread_.join();
    progressTimer_.stop();
    // One last read after the timer stops, so the bars end on the final counts.
    ShowProgress();
    const bool stopped =
        result_.failure && result_.failure->kind == engine::RunFailure::Kind::Stopped;
    // A run that refused while a stop was asked also counts as stopped.
    host_.MarkStopped(stopped || (stop_.load() && result_.outcome == engine::RunOutcome::Refused));
    relay_->Finish();
    // Cleared only now, so Start refuses until the relay is finished.
    running_ = false;
    emit finished();
}

} // namespace quorvane::ui
