/*
 * Tests whether a line starts with a marker once its leading spaces are skipped.
 */
#include "sources/page_text.h"

namespace quorvane::sources {

// An empty line, or one of only spaces, never matches.
bool BodyBeginsWith(std::string_view line, std::string_view marker) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return false;
    return line.substr(start, marker.size()) == marker;
}

} // namespace quorvane::sources
