#pragma once

#include <string>
#include <string_view>

namespace quorvane::cli {

// `utf8` as it may be shown on a terminal: every control character but the line feed written
// out, so that a value read from a file cannot move the cursor, recolour or retitle the
// terminal, or hide itself. C0 controls and DEL as "\x" + two hexadecimal digits, C1 controls
// (U+0080 to U+009F) as "\u" + four. Everything else, a backslash included, stays as it is.
//   "a\x1B[2Jb\n"  ->  "a\\x1B[2Jb\n"        "tab\there"  ->  "tab\\x09here"
[[nodiscard]] std::string EscapeControlCharacters(std::string_view utf8);

} // namespace quorvane::cli
