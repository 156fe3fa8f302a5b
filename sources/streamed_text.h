#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "sources/charset.h"
#include "sources/gmime_support.h"
#include "sources/mail_decoding.h"
#include "sources/mapped_buffer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::sources {

// The content of a part, decoded from its transfer encoding a piece at a time, as asked for.
class PartReader {
public:
    // Reads `content` from its start.
    explicit PartReader(GMimeDataWrapper* content);

    // Appends the next decoded piece to `out`. Returns false at the end, or when the content
    // cannot be read further (Failed() then tells).
    bool Read(std::string& out);
    [[nodiscard]] bool Failed() const { return failed_; }

private:
    GMimeStream* stream_; // borrowed from the content
    GMimeEncoding state_{};
    bool decode_ = false;
    bool ended_ = false;
    bool failed_ = false;
    std::string raw_;
};

// A text part too long to hold whole in memory, given a line at a time: its bytes are read
// twice from the file, once to choose its charset and once to decode them, in pieces cut at
// line ends, so that memory holds a piece and its lines, and a single line longer than a piece
// (held in a MappedBuffer, its text in the page's encoding).
class StreamedText {
public:
    // `part` is a text part with content, from mail of `carrier`; `page` the pages' encoding.
    StreamedText(GMimePart* part, engine::PageEncoding page, Carrier carrier);

    // Sets `line` to the next line (valid until the next call). Returns false at the end of the
    // text, or when it cannot be read (then `error` is set).
    bool Next(MailDecoding& decoding, std::string_view& line, int& error);

    // Whether `part` is to be streamed: longer than a few megabytes as the message holds it, in
    // a charset whose lines can be cut apart as bytes, and a transfer encoding decoded here.
    [[nodiscard]] static bool Suits(GMimePart* part);

private:
    bool Choose(MailDecoding& decoding, int& error);
    bool Produce(MailDecoding& decoding, int& error);
    std::size_t CutPoint(bool& lineEnd) const;
    void AddSegment(std::string_view segment, bool complete);
    void FlushEmptyLines();

    GObjectPtr<GMimeObject> part_;
    engine::PageEncoding page_;
    Carrier carrier_;
    bool chosen_ = false;
    Charset charset_;
    bool validUtf8_ = false;
    std::unique_ptr<PartReader> reader_;
    bool readerEnded_ = false;
    std::string carry_; // read, not yet decoded
    std::string utf8_;  // a decoded piece
    std::string ready_; // lines in the page's encoding, each ended by LF
    std::size_t readyPos_ = 0;
    MappedBuffer long_; // a line longer than a piece, as far as it has come
    bool inLong_ = false;
    bool longDue_ = false;
    bool clearLong_ = false;
    std::size_t emptyLines_ = 0; // held back until a line with text follows
    bool ended_ = false;
};

} // namespace quorvane::sources
