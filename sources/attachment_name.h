#pragma once

#include "sources/gmime_support.h"

#include <string>

namespace quorvane::sources {

// The file name a part gives itself (its disposition's "filename", else its type's "name"), as
// valid UTF-8, or "" when it has none. A NUL the name encodes ("a%00b.txt") reads as U+FFFD
// rather than ending the name there.
//   filename*=UTF-8''a%00b.txt  ->  "a\uFFFDb.txt"
[[nodiscard]] std::string AttachmentNameOf(GMimeObject* part);

} // namespace quorvane::sources
