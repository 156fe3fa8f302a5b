#pragma once

#include "engine/interfaces/text_source.h"
#include "engine/texts/byte_buffer.h"
#include "engine/texts/line_reader.h"
#include "sources/charset.h"
#include "sources/encoding_cache.h"
#include "sources/text_decoder.h"

#include <memory>
#include <optional>
#include <string>

namespace quorvane::sources {

// A text whose line ends are single bytes (code page 932, EUC-JP, ISO-2022-JP, UTF-8), read with
// the engine's LineReader and decoded a line at a time into the page's encoding. Code page 932
// into Shift_JIS pages passes through as bytes, invalid ones too. A line too long to hold
// twice is read and decoded in pieces, so that only its form in the page's encoding is held.
//
// When the encoding is still open (automatic detection, no byte order mark, not yet in the
// cache) the lines are passed on as long as they are plain ASCII, which every candidate reads
// alike; the first line that is not settles the encoding with one read of the file, usually
// over a few bytes only, and the answer goes into the cache. A text that is ASCII to its end is
// code page 932 for the cache without any extra read.
class LineTextSource final : public engine::TextSource {
public:
    struct Setup {
        std::string path;
        std::optional<Encoding> encoding; // nullopt: to be detected
        engine::PageEncoding page = engine::PageEncoding::ShiftJis;
        EncodingCache* cache = nullptr; // where a detected encoding is kept
        FileVersion version;
    };

    // Returns nullptr and sets `error` when the file cannot be opened.
    [[nodiscard]] static std::unique_ptr<LineTextSource> Open(const Setup& setup, int& error);

    [[nodiscard]] bool Next(std::string_view& line) override;
    [[nodiscard]] int Error() const override { return error_ != 0 ? error_ : reader_.Error(); }

private:
    explicit LineTextSource(const Setup& setup) : setup_(setup) {}
    bool NextLine(std::string_view& line);
    bool LongLine(std::string_view piece, std::string_view& line);
    bool Decide();
    void Choose(Encoding encoding);

    Setup setup_;
    engine::LineReader reader_;
    int error_ = 0;
    bool decided_ = false;
    bool firstLine_ = true;
    bool passThrough_ = false;
    bool validateOnly_ = false; // UTF-8 into UTF-8 pages
    std::unique_ptr<TextDecoder> decoder_;
    std::string utf8_;
    std::string page_;
    engine::ByteBuffer long_; // a line longer than one piece
};

} // namespace quorvane::sources
