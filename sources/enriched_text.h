#pragma once

#include "sources/text_lines.h"

#include <string_view>

namespace quorvane::sources {

// Adds the text of a text/enriched (or older text/richtext) body, already decoded into UTF-8,
// as a reader sees it: formatting commands left out with the parameters they carry, "<<" as
// "<", and line breaks as the format defines them (a lone line break joins two lines with a
// blank, each further one is a line break), except inside <nofill>, where lines stand as they
// are.
//   "<bold>Hi</bold>\nthere\n\n<<you>"  ->  lines "Hi there", "<you>"
void AddEnrichedText(std::string_view enriched, TextLines& lines);

} // namespace quorvane::sources
