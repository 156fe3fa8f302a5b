#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <cstdint>

class QProgressBar;

namespace quorvane::ui {

// Shows a run's progress on a bar in kSteps steps. A run reports its progress for every line
// of a text, so the bar is touched only when the step it shows changes, and telling that the
// step has not changed costs a comparison or two. Each touch paints the bar at once (the run
// keeps the thread, so no paint event would come); painting to the screen costs far more than
// a line, so a bar that changes step more often than `paintInterval` shows only the latest
// step of each interval. A new maximum and the full bar are always shown.
class ProgressDisplay {
public:
    static constexpr int kSteps = 1000;

    explicit ProgressDisplay(
        QProgressBar* bar, std::chrono::milliseconds paintInterval = std::chrono::milliseconds(0));

    void Show(std::int64_t value, std::int64_t maximum) {
        if (maximum == maximum_ && value >= stepStart_ && value < nextStepStart_)
            return;
        ShowStep(value, maximum);
    }
    // Back to an empty bar, before a run.
    void Clear();

private:
    void ShowStep(std::int64_t value, std::int64_t maximum);

    QProgressBar* bar_;
    std::chrono::milliseconds paintInterval_;
    QElapsedTimer sincePaint_;
    std::int64_t maximum_ = -1;
    // The values that show the present step: stepStart_ <= value < nextStepStart_.
    std::int64_t stepStart_ = 0;
    std::int64_t nextStepStart_ = 0;
};

// The step of kSteps that shows `value` of `maximum`: 0 for an empty maximum, and a value
// outside 0..maximum shows as the nearer end.
[[nodiscard]] int ProgressStep(std::int64_t value, std::int64_t maximum);

} // namespace quorvane::ui
