/*
 * Reads a large text part line by line without holding the whole decoded part. PartReader pulls
 * the part's stored bytes in 64 KiB pieces and decodes base64 or quoted-printable as it goes.
 * StreamedText reads the part once through to choose a charset, then reads it again with a new
 * reader. Produce gathers bytes in carry_, cuts them at a line end or character boundary, and
 * converts each piece to UTF-8 and then to page text. Next hands out the lines one at a time, and
 * a line that runs across cuts is built up in long_ and handed out whole.
 */
#include "sources/streamed_text.h"

#include "engine/texts/page_encoding.h"
#include "sources/mail_page_text.h"
#include "sources/text_lines.h"

#include <cerrno>
#include <cstring>

namespace quorvane::sources {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// How much is decoded at once: pieces are cut at the last line end within this.
constexpr std::size_t kChunk = 1024 * 1024;

// Where `bytes` (in `encoding`) can be cut without cutting a character, at the latest; 0 when
// it cannot be told.
std::size_t CharacterBoundary(std::string_view bytes, Encoding encoding, bool validUtf8) {
    // For UTF-8, steps back over trailing continuation bytes to the lead byte and keeps that
    // character only if it is whole. For "ab" followed by E2 82, the lead E2 at index 2 needs 3
    // bytes but only 2 are there, so the cut is 2.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t size = bytes.size();
    if (validUtf8 || encoding == Encoding::Utf8) {
        std::size_t start = size;
        while (start > 0 && size - start < 4 && (at(start - 1) & 0xC0) == 0x80)
            --start;
        if (start == 0)
            return 0;
        const unsigned char lead = at(start - 1);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        return start - 1 + length <= size ? size : start - 1;
    }
    // Walks forward by each lead byte's character length, and cuts before the last character when
    // it runs past the end. For EUC-JP, "a" followed by A4 gives a cut of 1.
    if (encoding == Encoding::Cp932 || encoding == Encoding::EucJp) {
        std::size_t i = 0;
        std::size_t last = 0;
        while (i < size) {
            last = i;
            const unsigned char b = at(i);
            if (encoding == Encoding::Cp932)
                i += (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
            else
                i += b == 0x8F ? 3 : b == 0x8E || b >= 0xA1 ? 2 : 1;
        }
        return i == size ? size : last;
    }
    if (encoding == Encoding::Iso2022Jp) {
        // Before an escape sequence, which sets what follows afresh.
        const std::size_t escape = bytes.rfind('\x1B');
        return escape == std::string_view::npos ? 0 : escape;
    }
    // Returning 0 makes the caller read on until it finds a line end or the part ends.
    return 0;
}

} // namespace

// Rewinds the stream, because the same content is read again after Choose. With no stream, the
// reader has ended before its first read.
PartReader::PartReader(GMimeDataWrapper* content)
    : stream_(g_mime_data_wrapper_get_stream(content)) {
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    decode_ = encoding == GMIME_CONTENT_ENCODING_BASE64 ||
              encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
    if (decode_)
        g_mime_encoding_init_decode(&state_, encoding);
    if (stream_)
        (void)g_mime_stream_reset(stream_);
    ended_ = !stream_;
}

// Appends to `out` rather than replacing it. When decoding, the read that finds the end flushes
// what the decoder held and still returns true, and the next call returns false. A plain part
// returns false at its end, and a failed read returns false with Failed set.
bool PartReader::Read(std::string& out) {
    if (ended_)
        return false;
    raw_.resize(kPiece);
    const ssize_t got =
        g_mime_stream_eos(stream_) ? 0 : g_mime_stream_read(stream_, raw_.data(), raw_.size());
    if (got < 0)
        failed_ = true;
    const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (!decode_) {
        out.append(raw_.data(), size);
    } else {
        const std::size_t start = out.size();
        out.resize(start + g_mime_encoding_outlen(&state_, size));
        const std::size_t length =
            size > 0 ? g_mime_encoding_step(&state_, raw_.data(), size, out.data() + start)
                     : g_mime_encoding_flush(&state_, raw_.data(), 0, out.data() + start);
        out.resize(start + length);
    }
    if (got <= 0)
        ended_ = true;
    return got > 0 || (decode_ && !failed_);
}

// Only parts whose stored content is over 4 MiB are streamed. Uuencoded parts are left out,
// because PartReader decodes only base64 and quoted-printable.
bool StreamedText::Suits(GMimePart* part) {
    constexpr gint64 kStreamAbove = 4 * 1024 * 1024;
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    GMimeStream* stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
    if (!stream || g_mime_stream_length(stream) <= kStreamAbove)
        return false;
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if (encoding == GMIME_CONTENT_ENCODING_UUENCODE)
        return false;
    const char* label = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    const CharsetLabel read = ReadCharsetLabel(label ? label : "");
    // UTF-16 holds line-end bytes inside its characters.
    return !(read.kind == LabelKind::Known &&
             (read.charset.encoding == Encoding::Utf16Le ||
              read.charset.encoding == Encoding::Utf16Be ||
              read.charset.name.starts_with("utf-16") || read.charset.name.starts_with("utf-32") ||
              read.charset.name.starts_with("ucs")));
}

StreamedText::StreamedText(GMimePart* part, engine::PageEncoding page, Carrier carrier)
    : part_(GMIME_OBJECT(g_object_ref(part))), page_(page), carrier_(carrier) {}

// The first pass only feeds the detector and notes whether any ESC byte appears. Once the charset
// is chosen, a fresh reader starts over from the part's beginning.
bool StreamedText::Choose(MailDecoding& decoding, int& error) {
    chosen_ = true;
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part_.get()));
    EncodingDetector detector;
    bool sawEscape = false;
    PartReader reader(content);
    std::string piece;
    while (reader.Read(piece)) {
        detector.Feed(piece);
        sawEscape = sawEscape || std::memchr(piece.data(), '\x1B', piece.size()) != nullptr;
        piece.clear();
    }
    if (reader.Failed()) {
        error = EIO;
        return false;
    }
    const char* label = g_mime_object_get_content_type_parameter(part_.get(), "charset");
    charset_ = decoding.ChooseForPieces(label ? label : "", detector, sawEscape, validUtf8_);
    reader_ = std::make_unique<PartReader>(content);
    return true;
}

// The returned view points into long_ or ready_ and lasts until the next call, which may clear
// both in Produce. A due long line goes out first: it is finished by the first segment of a
// Produce, so it comes before that Produce's lines in ready_. Every line in ready_ ends in '\n',
// so the find always succeeds.
bool StreamedText::Next(MailDecoding& decoding, std::string_view& line, int& error) {
    // The decoder has gone on to other messages since: this one's carrier holds while it reads.
    struct CarrierScope {
        MailDecoding& decoding;
        Carrier saved;
        ~CarrierScope() { decoding.SetCarrier(saved); }
    } scope{decoding, decoding.carrier()};
    decoding.SetCarrier(carrier_);
    if (!chosen_ && !Choose(decoding, error))
        return false;
    for (;;) {
        if (longDue_) {
            longDue_ = false;
            clearLong_ = true;
            line = long_.View();
            return true;
        }
        if (readyPos_ < ready_.size()) {
            const std::size_t stop = ready_.find('\n', readyPos_);
            line = std::string_view(ready_).substr(readyPos_, stop - readyPos_);
            readyPos_ = stop + 1;
            return true;
        }
        if (ended_)
            return false;
        if (!Produce(decoding, error))
            return false;
    }
}

// Prefers the cut after the last line end. A CR that ends carry_ while more may come could be half
// of CR LF, so the cut goes after the line end before it: for "ab\ncd\r" the cut is 3. With no
// usable line end, the cut falls at a character boundary moved before a final CR, and lineEnd
// false marks it as mid-line.
std::size_t StreamedText::CutPoint(bool& lineEnd) const {
    const std::size_t last = carry_.find_last_of("\r\n");
    lineEnd = true;
    if (last != std::string::npos) {
        // A CR at the very end may be the first half of CR LF: the piece ends before it.
        if (carry_[last] != '\r' || last + 1 < carry_.size() || readerEnded_)
            return last + 1;
        const std::size_t before =
            last == 0 ? std::string::npos : carry_.find_last_of("\r\n", last - 1);
        if (before != std::string::npos)
            return before + 1;
    }
    if (readerEnded_)
        return carry_.size();
    lineEnd = false;
    std::size_t cut = CharacterBoundary(carry_, charset_.encoding, validUtf8_);
    if (cut > 0 && carry_[cut - 1] == '\r')
        --cut;
    return cut;
}

// Reads until carry_ holds a line end, reaches 1 MiB or hits the part's end, and until CutPoint
// gives a cut above 0. A cut of 0 makes it read on, so carry_ can grow past kChunk. `searched`
// keeps each byte from being scanned twice.
bool StreamedText::Produce(MailDecoding& decoding, int& error) {
    ready_.clear();
    readyPos_ = 0;
    if (clearLong_) {
        long_.Clear();
        clearLong_ = false;
    }
    std::size_t searched = 0; // carry_ before this holds no line end
    bool found = false;
    bool lineEnd = false;
    std::size_t cut = 0;
    for (;;) {
        found = found || carry_.find_first_of("\r\n", searched) != std::string::npos;
        searched = carry_.size();
        if (found || carry_.size() >= kChunk || readerEnded_) {
            cut = CutPoint(lineEnd);
            if (cut > 0 || readerEnded_)
                break;
        }
        if (!reader_->Read(carry_)) {
            readerEnded_ = true;
            if (reader_->Failed()) {
                error = EIO;
                return false;
            }
        }
    }
    utf8_.clear();
    const std::string_view piece = std::string_view(carry_).substr(0, cut);
    if (validUtf8_)
        decoding.AppendUtf8(piece, utf8_);
    else
        decoding.Decode(charset_, piece, utf8_);
    carry_.erase(0, cut);
    const bool last = readerEnded_ && carry_.empty();

    std::size_t start = 0;
    while (start < utf8_.size()) {
        // A CR LF pair counts as one line end. A final segment without a line end is complete only
        // when nothing more will come or the cut fell at a line end; otherwise it opens or extends
        // a long line.
        const std::size_t stop = FindLineEnd(utf8_, start);
        if (stop == utf8_.size()) {
            AddSegment(std::string_view(utf8_).substr(start), last || lineEnd);
            break;
        }
        AddSegment(std::string_view(utf8_).substr(start, stop - start), true);
        start = stop + 1;
        if (utf8_[stop] == '\r' && start < utf8_.size() && utf8_[start] == '\n')
            ++start;
    }
    if (last) {
        // When no segment was added, a long line that is still open is handed out as it stands.
        if (inLong_) {
            inLong_ = false;
            longDue_ = true;
        }
        ended_ = true; // empty lines at the end are left out, as for any part
    }
    return true;
}

// Empty lines are counted and written only once a line follows them, so empty lines at the part's
// end never appear.
void StreamedText::FlushEmptyLines() {
    ready_.append(emptyLines_, '\n');
    emptyLines_ = 0;
}

// An unfinished segment, or one that continues a long line, goes to long_. The segment that
// finishes the line marks it due for Next.
void StreamedText::AddSegment(std::string_view segment, bool complete) {
    if (inLong_ || !complete) {
        if (!inLong_)
            FlushEmptyLines();
        inLong_ = true;
        std::string text;
        AppendMailPageText(segment, page_, text);
        long_.Append(text);
        if (complete) {
            inLong_ = false;
            longDue_ = true;
        }
        return;
    }
    if (segment.empty()) {
        ++emptyLines_;
        return;
    }
    FlushEmptyLines();
    AppendMailPageText(segment, page_, ready_);
    ready_ += '\n';
}

} // namespace quorvane::sources
