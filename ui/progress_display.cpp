#include "ui/progress_display.h"

#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace quorvane::ui {
namespace {

// The first value of `maximum` that shows `step`: the least v with v * kSteps / maximum >= step.
std::int64_t FirstValueOfStep(std::int64_t step, std::int64_t maximum) {
    return (step * maximum + ProgressDisplay::kSteps - 1) / ProgressDisplay::kSteps;
}

} // namespace

int ProgressStep(std::int64_t value, std::int64_t maximum) {
    if (maximum <= 0)
        return 0;
    value = std::clamp<std::int64_t>(value, 0, maximum);
    // No overflow: a text has far fewer than 2^53 lines.
    return static_cast<int>(value * ProgressDisplay::kSteps / maximum);
}

ProgressDisplay::ProgressDisplay(QProgressBar* bar, std::chrono::milliseconds paintInterval)
    : bar_(bar), paintInterval_(paintInterval) {
    bar_->setRange(0, kSteps);
    Clear();
}

void ProgressDisplay::Clear() {
    maximum_ = -1;
    bar_->setValue(0);
    sincePaint_.start();
}

void ProgressDisplay::ShowStep(std::int64_t value, std::int64_t maximum) {
    int step = ProgressStep(value, maximum);
    bool newMaximum = maximum != maximum_;
    maximum_ = maximum;
    if (maximum <= 0 || value < 0 || value > maximum) {
        // Outside the range every value is checked again.
        stepStart_ = nextStepStart_ = 0;
    } else {
        stepStart_ = FirstValueOfStep(step, maximum);
        nextStepStart_ = step < kSteps ? FirstValueOfStep(step + 1, maximum)
                                       : std::numeric_limits<std::int64_t>::max();
        nextStepStart_ = std::min(nextStepStart_, maximum + 1);
    }
    if (step == bar_->value())
        return;
    bool throttled = paintInterval_.count() > 0 && !sincePaint_.hasExpired(paintInterval_.count());
    if (throttled && !newMaximum && step != kSteps)
        return;
    // QProgressBar paints itself at once when its chunk moves visibly.
    bar_->setValue(step);
    sincePaint_.start();
}

} // namespace quorvane::ui
