#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace quorvane::search {

// The search page's scripts and style, as the folder beside the pages holds them: each file's
// name and bytes.
[[nodiscard]] std::vector<std::pair<std::string_view, std::string_view>> SearchAssets();

} // namespace quorvane::search
