#pragma once

#include <string>

namespace quorvane::engine {

// A text whose conversion ended early because the user would not have a child page
// overwritten.
struct CutShortText {
    std::string input; // the text's path
    std::string page;  // the child page that was not overwritten
};

} // namespace quorvane::engine
