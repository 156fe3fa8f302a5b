#pragma once

#include <string>
#include <string_view>

namespace quorvane::sources {

// True when `line`, without its leading blanks (U+0020 only), begins with `marker`: the test the
// run makes for its split marker. Both are in the page's encoding, and a blank is one byte in
// either, so the test can be made on the bytes.
[[nodiscard]] bool BodyBeginsWith(std::string_view line, std::string_view marker);

} // namespace quorvane::sources
