#include "sources/line_text_source.h"

#include "engine/texts/page_encoding.h"
#include "engine/texts/utf8_text.h"
#include "sources/ascii_scan.h"
#include "sources/file_detection.h"
#include "sources/guarded_read.h"

namespace quorvane::sources {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The room a long line leaves for the next one; a longer line's room is given back.
constexpr std::size_t kLongLineKept = 1 << 20;

} // namespace

std::unique_ptr<LineTextSource> LineTextSource::Open(const Setup& setup, int& error) {
    std::unique_ptr<LineTextSource> source(new LineTextSource(setup));
    if (!source->reader_.Open(setup.path, error))
        return nullptr;
    if (setup.encoding)
        source->Choose(*setup.encoding);
    return source;
}

void LineTextSource::Choose(Encoding encoding) {
    decided_ = true;
    const bool utf8Page = setup_.page == engine::PageEncoding::Utf8;
    passThrough_ = encoding == Encoding::Cp932 && !utf8Page;
    validateOnly_ = encoding == Encoding::Utf8 && utf8Page;
    if (!passThrough_ && !validateOnly_)
        decoder_ = std::make_unique<TextDecoder>(Charset{encoding, {}});
    setup_.encoding = encoding;
}

bool LineTextSource::Decide() {
    Encoding encoding = Encoding::Cp932;
    int error = 0;
    if (!DetectFileEncoding(setup_.path, encoding, error)) {
        error_ = error;
        return false;
    }
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        // The file gained a byte order mark since it was opened, so it is not the version
        // opened: read on as it began, and remember nothing.
        Choose(Encoding::Cp932);
        return true;
    }
    if (setup_.cache)
        setup_.cache->Remember(setup_.version, encoding);
    Choose(encoding);
    return true;
}

bool LineTextSource::Next(std::string_view& line) {
    return ReadGuarded(error_, [&] { return NextLine(line); });
}

bool LineTextSource::NextLine(std::string_view& line) {
    long_.Clear(kLongLineKept); // the long line before, if any, is no longer needed
    std::string_view raw;
    bool lineEnds = false;
    if (!reader_.NextPiece(raw, lineEnds)) {
        if (!decided_ && reader_.Error() == 0 && setup_.cache) {
            // Plain ASCII to the end: no rule but the last can hold.
            setup_.cache->Remember(setup_.version, Encoding::Cp932);
            decided_ = true;
        }
        return false;
    }
    if (firstLine_) {
        firstLine_ = false;
        if (decided_ && *setup_.encoding == Encoding::Utf8 && raw.starts_with(kUtf8Bom))
            raw.remove_prefix(kUtf8Bom.size());
    }
    if (!lineEnds)
        return LongLine(raw, line);
    if (!decided_) {
        if (IsPlainAscii(raw)) {
            line = raw;
            return true;
        }
        if (!Decide())
            return false;
    }
    if (passThrough_) {
        line = raw;
        return true;
    }
    if (validateOnly_) {
        if (engine::ValidUtf8Prefix(raw) == raw.size()) {
            line = raw;
            return true;
        }
        utf8_.clear();
        engine::AppendValidUtf8(raw, utf8_);
        line = utf8_;
        return true;
    }
    utf8_.clear();
    decoder_->Decode(raw, utf8_);
    if (setup_.page == engine::PageEncoding::Utf8) {
        line = utf8_;
        return true;
    }
    page_.clear();
    engine::AppendPageText(utf8_, setup_.page, page_);
    line = page_;
    return true;
}

bool LineTextSource::LongLine(std::string_view piece, std::string_view& line) {
    // A line longer than a piece of the reader's is put together in the page's encoding a piece
    // at a time, so that it is held once, as the page takes it, and never also in the file's
    // encoding or half-way.
    bool first = true;
    bool lineEnds = false;
    for (;;) {
        if (!decided_ && !IsPlainAscii(piece) && !Decide())
            return false;
        if (!decided_ || passThrough_) {
            long_.Append(piece);
        } else {
            utf8_.clear();
            std::size_t unfinished = 0;
            if (validateOnly_) {
                unfinished = lineEnds ? 0 : engine::UnfinishedUtf8Tail(piece);
                engine::AppendValidUtf8(piece.substr(0, piece.size() - unfinished), utf8_);
            } else {
                unfinished = decoder_->DecodePart(piece, first, lineEnds, utf8_);
            }
            reader_.GiveBack(unfinished);
            if (setup_.page == engine::PageEncoding::Utf8) {
                long_.Append(utf8_);
            } else {
                page_.clear();
                engine::AppendPageText(utf8_, setup_.page, page_);
                long_.Append(page_);
            }
            first = false;
        }
        if (lineEnds)
            break;
        if (!reader_.NextPiece(piece, lineEnds))
            return false;
    }
    // What the pieces took in passing is given back; a line of ordinary length needs no more.
    utf8_.clear();
    utf8_.shrink_to_fit();
    page_.clear();
    page_.shrink_to_fit();
    line = long_.View();
    return true;
}

} // namespace quorvane::sources
