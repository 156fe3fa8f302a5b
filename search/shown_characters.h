#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <string>
#include <string_view>

namespace quorvane::search {

// The characters a browser shows for `line`, a line of a page in the pages' encoding, appended
// to `out`: the bytes decoded (what is not a character of the encoding shows as U+FFFD),
// the references "&lt;", "&gt;", "&amp;", "&quot;" and "&#N;" resolved as a browser reads them
// ("&lt" and its kin also without the semicolon, as pages written in text mode hold them), and
// control characters dropped, the tab kept. U+0001 separates the pages of a texts file, so no
// page may hold it, not even through "&#1;".
//   "a&lt;b&#x41;\x01c"  ->  U"a<bAc"
void AppendShownCharacters(std::string_view line, engine::PageEncoding encoding,
                           std::u32string& out);

// Appends the UTF-8 form of `chars` to `out`.
void AppendUtf8Characters(std::u32string_view chars, std::string& out);

} // namespace quorvane::search
