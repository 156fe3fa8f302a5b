#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::engine {

// Reads a text file one line at a time, as bytes. A line ends at CR LF, a lone CR or a lone LF;
// the line end is not part of the line, the last line counts without one, and a final line end
// does not make an empty line after it. Lines are views into the reader's buffer, which only
// grows for a line longer than it, so reading a file allocates nothing per line, and a line
// without end in sight takes about its own length in memory, once; when even that cannot be
// had, reading stops with ENOMEM.
class LineReader {
public:
    LineReader();
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens `path` for reading. Returns false and sets `error` when it cannot: an errno value,
    // or, for a file that is not a regular file, RegularFileError's (a folder gives EISDIR).
    // Never waits on a pipe.
    [[nodiscard]] bool Open(const std::string& path, int& error);

    // Sets `line` to the next line, valid until the next call. Returns false at the end of the
    // file or on a read error; Error() tells which.
    [[nodiscard]] bool Next(std::string_view& line);

    // Like Next, but a line longer than a piece (32 KiB) comes in pieces, so that reading it
    // takes no more memory than the reader's first buffer: sets `piece` to the next bytes of
    // the line in hand and `lineEnds` to whether the line ends after them. A shorter line comes
    // whole, with `lineEnds` set; a line's last piece may be empty.
    [[nodiscard]] bool NextPiece(std::string_view& piece, bool& lineEnds);

    // Gives back the last `count` bytes of the piece NextPiece just gave, which did not end its
    // line: the next piece begins with them. For a character that the piece's end cut in two.
    void GiveBack(std::size_t count) { pos_ -= count; }

    // 0, or the errno value of the read that failed.
    [[nodiscard]] int Error() const { return error_; }

    void Close();

private:
    template <bool kInPieces> bool Read(std::string_view& line, bool& lineEnds);
    bool Refill();
    bool Grow();

    int fd_ = -1;
    int error_ = 0;
    bool eof_ = false;
    // malloc'd, so that growing a large buffer moves pages instead of copying them.
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0; // start of the unread bytes
    std::size_t end_ = 0; // end of the bytes read so far
    // No line end stands in the unread bytes before this position: a line longer than one read
    // is searched once, not again after every read.
    std::size_t searched_ = 0;
    bool midLine_ = false; // a piece of the line in hand has been given
};

// Counts the lines of the file at `path` as LineReader splits them. Returns false and sets
// `error` when the file cannot be opened or read.
[[nodiscard]] bool CountLines(const std::string& path, std::int64_t& count, int& error);

} // namespace quorvane::engine
