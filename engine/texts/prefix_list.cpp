/*
 * Builds Find's first-byte table; an empty entry, which matches every body, instead switches that
 * quick rejection off.
 */
#include "engine/texts/prefix_list.h"

namespace quorvane::engine {

PrefixList::PrefixList(std::vector<std::string> entries) : entries_(std::move(entries)) {
    for (const std::string& entry : entries_) {
        if (entry.empty())
            hasEmptyEntry_ = true;
        else
            firstBytes_.set(static_cast<unsigned char>(entry.front()));
    }
}

} // namespace quorvane::engine
