#pragma once

#include "sources/text_lines.h"

#include <string_view>

namespace quorvane::sources {

// Adds the text of an HTML document (UTF-8) to `lines`, as a reader of an HTML-only mail sees
// it: tags dropped; character references decoded ("&nbsp;" as a blank); a line break at <br>
// and at the start and end of every block element (p, div, li, tr, h1 ...); runs of white space
// one blank, except inside <pre>; the contents of script, style and title left out. Empty
// lines at the start and the end are left out.
//   "<p>Hello&amp;<b>bye</b></p><div>next</div>"  ->  "Hello&bye", "next"
void AddHtmlText(std::string_view html, TextLines& lines);

} // namespace quorvane::sources
