#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <string>
#include <string_view>

namespace quorvane::sources {

// Appends the UTF-8 text of a mail (a body line, a header value, a subject) in the page's
// encoding, with every "&" it holds written "&amp;": the page shows the mail's own "&lt;" as
// those four characters, not as "<". So the only other "&" in a mail page's text are the "&#N;"
// that the page encoding writes for characters it cannot hold.
//   "AT&T &lt;b&gt;" -> "AT&amp;T &amp;lt;b&amp;gt;"
void AppendMailPageText(std::string_view utf8, engine::PageEncoding page, std::string& out);

// Whether AppendMailPageText would change `utf8` beyond encoding it.
[[nodiscard]] inline bool NeedsMailEscape(std::string_view utf8) {
    return utf8.find('&') != std::string_view::npos;
}

} // namespace quorvane::sources
