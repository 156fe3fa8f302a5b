#pragma once

#include <algorithm>
#include <cmath>

namespace quorvane::ui {

// The settings file keeps the main window's place in twips: 1/1440 inch, 15 to the pixel at
// 96 dots per inch.
inline constexpr double kTwipsPerPixel = 15;

// A saved place in twips as a screen coordinate. The splash and the main window both use it,
// so the splash opens exactly where the window will. A value edited by hand to something
// absurd is held to what a screen coordinate can be.
inline int TwipsToPixels(double twips) {
    constexpr double kFarthest = 1'000'000;
    const double pixels = std::isfinite(twips) ? twips / kTwipsPerPixel : 0;
    return static_cast<int>(std::lround(std::clamp(pixels, -kFarthest, kFarthest)));
}

} // namespace quorvane::ui
