#pragma once

#include "engine/conversion_settings.h"

#include <string>
#include <string_view>

namespace quorvane::sources {

// Appends the UTF-8 text `utf8` to `out` in the page's encoding: unchanged for UTF-8 pages; in
// code page 932 for Shift_JIS pages, where a character code page 932 cannot hold becomes a
// numeric character reference (so U+FFFD becomes "&#65533;").
void AppendPageText(std::string_view utf8, engine::PageEncoding page, std::string& out);

// True when `line`, without its leading blanks (U+0020 only), begins with `marker`: the test the
// run makes for its split marker. Both are in the page's encoding, and a blank is one byte in
// either, so the test can be made on the bytes.
[[nodiscard]] bool BodyBeginsWith(std::string_view line, std::string_view marker);

} // namespace quorvane::sources
