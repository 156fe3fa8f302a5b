#pragma once

#include <string>
#include <string_view>

namespace quorvane::bench {

// The least a converter must do, as a measure for the real one: read the input twice (count
// its lines, then convert), escape "<" and ">" in every line, write CR LF lines. With a
// non-empty `marker`, every line that begins with it opens a new page beside `outPath`, as
// splitting does. Returns false when a file cannot be read or written.
bool RunYardstick(const std::string& inPath, const std::string& outPath,
                  std::string_view marker = {});

} // namespace quorvane::bench
