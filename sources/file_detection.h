#pragma once

#include "sources/charset.h"

#include <string>

namespace quorvane::sources {

// The encoding a byte order mark at the start of the file gives, or Other when there is none.
// Returns false and sets `error` when the file cannot be read.
[[nodiscard]] bool ReadByteOrderMark(const std::string& path, Encoding& encoding, int& error);

// Detects the encoding of the file at `path` by the rules of EncodingDetector, reading only as
// far as the answer needs: a code page 932 text usually settles within its first Japanese
// characters, the other encodings need the whole text. Returns false and sets `error` when the
// file cannot be read.
[[nodiscard]] bool DetectFileEncoding(const std::string& path, Encoding& encoding, int& error);

} // namespace quorvane::sources
