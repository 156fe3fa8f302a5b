#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <string>
#include <string_view>

namespace quorvane::sources {

// Appends the UTF-8 text of a mail (a body line, a header value, a subject) in the page's
// encoding, with every "&" it holds written "&amp;": the page shows the mail's own "&lt;" as
// those four characters, not as "<". So the only other "&" in a mail page's text are the "&#N;"
// that the page encoding writes for characters it cannot hold.
// In Shift_JIS pages "¥" and "‾" are written "&#165;" and "&#8254;": browsers show their code
// page 932 bytes as "\" and "~".
// Emoji that browsers show as text glyphs unless asked are given U+FE0F, so that they show as
// the pictures the sender saw (FindMissingEmojiSelector): "晴れ☀" and keycap "1⃣" become
// "晴れ☀\uFE0F" and "1\uFE0F⃣".
//   "AT&T &lt;b&gt;" -> "AT&amp;T &amp;lt;b&amp;gt;"
void AppendMailPageText(std::string_view utf8, engine::PageEncoding page, std::string& out);

// Whether AppendMailPageText would change `utf8` beyond encoding it.
[[nodiscard]] bool NeedsMailEscape(std::string_view utf8);

} // namespace quorvane::sources
