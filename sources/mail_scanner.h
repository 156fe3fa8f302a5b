#pragma once

#include "sources/file_window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::sources {

// What the bytes of a span are, as far as the scan can tell.
enum class SpanKind : std::uint8_t {
    Message,  // a message: a separator line with header lines after it, or a saved message
    Headless, // after a separator line that no header line follows: shown, with a notice
    Preamble, // text before an archive's first separator: no message; shown, with a notice
};

// Where one message of a mail input lies in its file: its bytes from `start` (after the mbox
// separator line) up to `end` (the start of the next separator line, or the end of the file).
struct MessageSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    SpanKind kind = SpanKind::Message;
};

// Finds the messages of one mail input by reading its bytes in large blocks, without parsing
// them. A line beginning "From " starts a message of an mbox archive when it is the file's
// first line or follows an empty line, and a header line ("Name: value") follows it, whatever
// the mail program wrote after "From " ("From - ", "From 1844...@xxx", an address and a date);
// a line in the full form of a separator with a date (IsMboxSeparator) starts one wherever it
// stands. Where a message's Content-Length header points exactly at the next separator line
// (or the end of the file), that is where the message ends, whatever "From " lines its body
// holds (mboxcl2).
//
// A file whose first line is a header line is one message (a saved .eml). A file that starts
// with other text and holds a separator further on is an archive with text before its first
// message: that text is given as a Preamble span. Any other file is one message. A UTF-8 byte
// order mark at the start of the file is passed over. Line ends may be LF, CR LF or CR alone
// (as the file's first line ends). An empty file holds no message.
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
    // Where a separator line was found: where it starts (or the end of the file), where the
    // line after it starts, and whether that is a header line.
    struct Separator {
        std::int64_t at = 0;
        std::int64_t next = 0;
        bool headed = true;
        // The length of the line end of an empty line just before it: that line goes with the
        // separator, not with the message before it.
        std::int64_t emptyBefore = 0;
    };

    bool Start();
    bool Fail();
    // Whether the line beginning "From " at `lineStart` starts a message (sets `found`).
    bool CheckSeparator(std::int64_t lineStart, bool anywhere, Separator& found, bool& accepted);
    // The first separator line at or after `from`, or the end of the file.
    bool FindSeparator(std::int64_t from, Separator& found);
    // The separator the Content-Length header of the message at `start` points at, if any.
    bool FollowContentLength(std::int64_t start, Separator& found, bool& trusted);
    // Sets `found` to the end of the file.
    bool AtFileEnd(Separator& found);
    // The length of the line end of an empty line that ends where `view` (the bytes before a
    // position, `atOrigin` when they start where the file's text does) ends, or 0.
    [[nodiscard]] std::int64_t EmptyLineAtEnd(std::string_view view, bool atOrigin) const;
    void ReadDate(std::int64_t start, std::string& date);

    int fd_;
    FileWindow window_;
    bool started_ = false;
    bool archive_ = false;
    bool done_ = false;
    char lineEnd_ = '\n';
    std::int64_t origin_ = 0; // where the file's text starts: after a byte order mark
    std::int64_t next_ = 0;   // where the next message starts
    bool nextHeaded_ = true;  // whether header lines follow the separator before it
    // Text before the first separator of an archive, given before its first message.
    bool preambleDue_ = false;
    std::int64_t preambleEnd_ = 0;
    int error_ = 0;
};

// Reads the raw value of the first header `name` in the header block at the start of `text`
// (its lines, up to the first empty line or the first line that is no header), continuation
// lines included. Empty when there is none.
[[nodiscard]] std::string FindRawHeader(std::string_view text, std::string_view name);

// True when `line` has the form of a header field: a name of visible characters, then ":".
[[nodiscard]] bool IsHeaderLine(std::string_view line);

} // namespace quorvane::sources
