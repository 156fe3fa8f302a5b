#pragma once

#include <string_view>

namespace quorvane::engine {

// The product name and version text shown by the windows and written at the top of every page.
inline constexpr std::string_view kProductName = "Quorvane";
inline constexpr std::string_view kVersionText = "1.21";

} // namespace quorvane::engine
