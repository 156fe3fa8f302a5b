#pragma once

#include <string_view>

namespace quorvane::sources {

// True when `line` (without its line end) is the line an mbox archive puts before every
// message: "From ", the sender's address, and the time it arrived in the form of asctime, as
// mail programs write it:
//   "From yamada@example.jp Thu Mar 18 15:21:01 2010"
//   "From MAILER-DAEMON Fri Jul  8 12:08:34 2011"      "From - Thu Mar 18 15:21:01 2010"
//   "From a@example.jp Thu Mar 18 15:21 2010"          (no seconds)
//   "From a@example.jp Thu Mar 18 15:21:01 +0900 2010" (a zone before the year, or text after)
//   "From a@example.jp Thu, 18 Mar 2010 15:21:01 +0900" (a mail date instead)
// A body line that merely begins with "From " ("From here on, ...") is none.
[[nodiscard]] bool IsMboxSeparator(std::string_view line);

} // namespace quorvane::sources
