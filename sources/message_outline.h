#pragma once

#include "sources/file_window.h"
#include "sources/mail_scanner.h"
#include "sources/message_stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::sources {

// How much of one message GMime is given: more parts, deeper nesting or larger header blocks
// than these cost it memory out of all proportion to what a reader gets from them, and GLib
// ends the program when an allocation fails.
constexpr std::size_t kMaxParts = 10'000;
constexpr std::size_t kMaxDepth = 200;
constexpr std::size_t kMaxHeaderBlockBytes = 1024 * 1024;
constexpr std::size_t kMaxHeaderBlockFields = 1'000;
constexpr std::size_t kMaxMessageHeaderBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxMessageHeaderFields = 10'000;
// Each header block's own first fields and bytes, given to it whatever the message's other
// blocks took: a mail with thousands of attachments keeps every part's name and type, and
// beyond these only the message-wide bounds above are drawn on.
constexpr std::size_t kHeaderFieldsPerBlock = 8;
constexpr std::size_t kHeaderBytesPerBlock = 2 * 1024;

// What a message looks like before GMime reads it, found by reading its lines once.
struct MessageOutline {
    // What GMime is to read: the message's bytes, less header lines and parts beyond the
    // bounds above, with an empty line put where the header block ends at a line that is no
    // header (GMime would take the body for more headers and lose it).
    std::vector<ViewPiece> pieces;
    // Notices (UTF-8) of what was left out: those about the message's own header block come
    // before its body, the others after it.
    std::vector<std::string> headNotices;
    std::vector<std::string> tailNotices;
    // A multipart message with no boundary or no part at all: its body is read as plain text
    // from here to `textBodyEnd` (GMime would hold it in memory as the preamble).
    std::int64_t textBodyStart = -1;
    std::int64_t textBodyEnd = -1;
    std::string textBodyCharset; // the charset label of the message's Content-Type
};

// Outlines the message at `span` of the file `window` reads; `crOnly` as the file's lines end.
// Returns false, with the window's error set, when the file cannot be read.
[[nodiscard]] bool OutlineMessage(FileWindow& window, const MessageSpan& span, bool crOnly,
                                  MessageOutline& outline);

// The MIME type of a Content-Type value, lower case, and its parameter `name` (unquoted), as
// far as they can be read.
//   "Multipart/Mixed; boundary=\"=_a b\"", "boundary"  ->  "multipart/mixed", "=_a b"
void ReadContentType(std::string_view value, std::string& type, std::string_view name,
                     std::string& parameter);

} // namespace quorvane::sources
