#pragma once

#include "sources/file_blocks.h"
#include "sources/gmime_support.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::sources {

// A stretch of what GMime reads as a message: bytes of the file, or a few bytes of our own (a
// line end where a header block lacks its empty line).
struct ViewPiece {
    std::int64_t fileOffset = -1; // -1: `literal`
    std::int64_t length = 0;
    std::string literal;
};

// The bytes GMime reads as one message, made of pieces of the file: the message's own bytes,
// less what would cost GMime unbounded memory, plus what it needs to find the body.
class MessageBytes {
public:
    // `crOnly`: the file's lines end in CR alone, which GMime does not take for line ends; each
    // lone CR is read as LF, which keeps every offset.
    MessageBytes(std::shared_ptr<FileBlocks> file, std::vector<ViewPiece> pieces, bool crOnly);

    // Copies up to `size` bytes at `offset` into `into`. Returns the number copied, 0 at the
    // end, or -1 with errno set.
    ssize_t Read(std::int64_t offset, char* into, std::size_t size);
    // Reads through `file` from now on (the same file): a message decoded on one thread and
    // read on another (its attachments) leaves the buffers of the first to that thread.
    void ReadThrough(std::shared_ptr<FileBlocks> file) { file_ = std::move(file); }
    [[nodiscard]] std::int64_t Length() const { return length_; }
    // 0, or the errno value of the first read that failed.
    [[nodiscard]] int Error() const { return error_; }

private:
    ssize_t ReadPieces(std::int64_t offset, char* into, std::size_t size);

    std::shared_ptr<FileBlocks> file_;
    std::vector<ViewPiece> pieces_;
    std::vector<std::int64_t> starts_; // where each piece starts in the view
    std::int64_t length_ = 0;
    bool crOnly_;
    int error_ = 0;
};

// What a NUL byte in a header reads as to GMime, which would end the header's value at it. The
// decoded value shows it as U+FFFD.
constexpr char kNulStandIn = '\x1A';

// A read-only GMime stream over `bytes`. With `standInForNul`, NUL bytes read as kNulStandIn:
// for the stream the parser reads headers from; the substreams it makes for part contents read
// the bytes as they are. A failed read returns -1 without setting the end of the stream, so
// that g_mime_stream_eos tells a read error from the end.
//
//   GObjectPtr<GMimeStream> stream(NewMessageStream(bytes, true));
//   GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
[[nodiscard]] GMimeStream* NewMessageStream(std::shared_ptr<MessageBytes> bytes,
                                            bool standInForNul);

// Makes the class of the streams above. EnsureGMime does so once, before any thread decodes:
// a class that GObject made on a decoding thread would be read by the thread that lets go of
// the last stream, with nothing between the two that orders them.
void MakeMessageStreamClass();

} // namespace quorvane::sources
