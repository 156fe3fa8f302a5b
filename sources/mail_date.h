#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::sources {

// A Date header as a reader sees it.
struct MailDate {
    bool readable = false;
    std::int64_t time = 0; // seconds since 1970-01-01 00:00 UTC, when readable
    std::string text;      // "2010/03/18 15:21" in the zone the header gives, when readable
};

// Reads the value of a Date header (unfolded or not). An empty value, or one that cannot be
// read as a date, is not readable.
//   "Thu, 18 Mar 2010 15:21:01 +0900"  ->  1268893261, "2010/03/18 15:21"
[[nodiscard]] MailDate ReadMailDate(std::string_view value);

} // namespace quorvane::sources
