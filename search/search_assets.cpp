/*
 * Turns the asset table kSearchAssets into name and content view pairs, in the table's order,
 * without copying the bytes.
 */
#include "search/search_assets.h"

#include <string_view>

#include "search/search_assets_data.h"

namespace quorvane::search {

std::vector<std::pair<std::string_view, std::string_view>> SearchAssets() {
    std::vector<std::pair<std::string_view, std::string_view>> assets;
    for (const auto& asset : kSearchAssets)
        assets.emplace_back(asset.name, asset.content);
    return assets;
}

} // namespace quorvane::search
