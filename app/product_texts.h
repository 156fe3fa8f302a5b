#pragma once

#include "engine/product.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quorvane::app {

// The product name and version text, as the windows show them.
inline QString ProductName() {
    return QString::fromUtf8(engine::kProductName.data(),
                             static_cast<qsizetype>(engine::kProductName.size()));
}

inline QString VersionText() {
    return QString::fromUtf8(engine::kVersionText.data(),
                             static_cast<qsizetype>(engine::kVersionText.size()));
}

// A position kept in twips (15 to the pixel at 96 dots per inch) as screen pixels. A value
// edited by hand to something absurd is held to what a screen coordinate can be.
inline int TwipsToPixels(double twips) {
    constexpr double kTwipsPerPixel = 15;
    constexpr double kFarthest = 1'000'000;
    const double pixels = std::isfinite(twips) ? twips / kTwipsPerPixel : 0;
    return static_cast<int>(std::lround(std::clamp(pixels, -kFarthest, kFarthest)));
}

} // namespace quorvane::app
