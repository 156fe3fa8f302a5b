#pragma once

#include "sources/gmime_support.h"

namespace quorvane::sources {

// A read-only GMime stream over an open file that reads it in large blocks at given offsets
// (pread), so that the parser's small reads and the re-reading of part contents from the file
// cost no system call each, and no more memory than one block whatever the size of the file.
// Substreams (the contents of parts) share the block of the stream they are made of.
//
// The descriptor stays the caller's: the stream never closes it, and it must stay open while
// the stream or a substream of it lives. A failed read returns -1 without setting the end of
// the stream, so that g_mime_stream_eos tells a read error from the end of the file.
//
//   GObjectPtr<GMimeStream> file(NewBlockFileStream(fd));
//   GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(file.get()));
[[nodiscard]] GMimeStream* NewBlockFileStream(int fd);

} // namespace quorvane::sources
