#pragma once

#include "sources/file_window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::sources {

// Where one message of a mail input lies in its file: its bytes from `start` (after the mbox
// separator line) up to `end` (the start of the next separator line, or the end of the file).
struct MessageSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// Finds the messages of one mail input by reading its bytes in large blocks, without parsing
// them: a file whose first line begins with "From " is an mbox archive, and every further line
// in the form of a separator (IsMboxSeparator) starts a message; any other file is one message
// (a saved .eml). Line ends may be LF, CR LF or CR alone (as the file's first line ends). An
// empty file holds no message.
//
//   MailScanner scanner(fd);
//   MessageSpan span;
//   while (scanner.Next(span)) { ... }
//   if (scanner.Error() != 0) { ... }
class MailScanner {
public:
    // Reads the open file `fd` (the caller's, left open) from its start; `fileSize` (when
    // known) keeps the buffer no larger than the file.
    explicit MailScanner(int fd, std::int64_t fileSize = -1);

    // The next message. With `date`, also sets it to the raw value of the message's first
    // Date header (empty when its header block has none). Returns false at the end of the file
    // or when it cannot be read (Error() tells which).
    [[nodiscard]] bool Next(MessageSpan& span, std::string* date = nullptr);

    [[nodiscard]] int Error() const { return error_; }
    // Whether the file's lines end in CR alone.
    [[nodiscard]] bool CrOnly() const { return lineEnd_ == '\r'; }

private:
    bool Start();
    bool Fail();
    // The first separator line at or after `from`: where it starts (or the end of the file) and
    // where the line after it starts.
    bool FindSeparator(std::int64_t from, std::int64_t& at, std::int64_t& next);
    void ReadDate(std::int64_t start, std::string& date);

    int fd_;
    FileWindow window_;
    bool started_ = false;
    bool archive_ = false;
    bool done_ = false;
    char lineEnd_ = '\n';
    std::int64_t next_ = 0; // where the next message starts
    int error_ = 0;
};

// Reads the raw value of the first header `name` in the header block at the start of `text`
// (its lines, up to the first empty line or the first line that is no header), continuation
// lines included. Empty when there is none.
[[nodiscard]] std::string FindRawHeader(std::string_view text, std::string_view name);

// True when `line` has the form of a header field: a name of visible characters, then ":".
[[nodiscard]] bool IsHeaderLine(std::string_view line);

} // namespace quorvane::sources
