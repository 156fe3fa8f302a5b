#include "sources/part_content.h"

#include <cerrno>

namespace quorvane::sources {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// Whether a line end and a boundary follow the content `stream` bounds in the message it is a
// part of. GMime takes a CR LF before a boundary for the boundary's own only when the boundary
// line ends in CR LF too; the closing boundary at the end of a message, with another line end
// or none, leaves a CR at the end of the part that no other reader gives.
bool BoundaryFollows(GMimeStream* stream) {
    GMimeStream* whole = stream->super_stream;
    if (!whole || stream->bound_end < 0)
        return false;
    const gint64 saved = g_mime_stream_tell(whole);
    char after[3] = {};
    ssize_t got = -1;
    if (g_mime_stream_seek(whole, stream->bound_end, GMIME_STREAM_SEEK_SET) >= 0)
        got = g_mime_stream_read(whole, after, sizeof after);
    (void)g_mime_stream_seek(whole, saved, GMIME_STREAM_SEEK_SET);
    return got == 3 && after[0] == '\n' && after[1] == '-' && after[2] == '-';
}

} // namespace

template <typename Take> bool PartContent::ForEachPiece(GMimeDataWrapper* content, Take&& take) {
    failed_ = false;
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    const bool decode = encoding == GMIME_CONTENT_ENCODING_BASE64 ||
                        encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
    const bool plain =
        encoding == GMIME_CONTENT_ENCODING_DEFAULT || encoding == GMIME_CONTENT_ENCODING_7BIT ||
        encoding == GMIME_CONTENT_ENCODING_8BIT || encoding == GMIME_CONTENT_ENCODING_BINARY;
    GMimeStream* stream = g_mime_data_wrapper_get_stream(content); // borrowed
    if (!stream || !(decode || plain))
        return false;
    GMimeEncoding state;
    g_mime_encoding_init_decode(&state, encoding);
    raw_.resize(kPiece);
    (void)g_mime_stream_reset(stream);
    bool going = true;
    bool heldCr = false; // a CR at the end of the last piece, held back: it may be the boundary's
    while (going && !g_mime_stream_eos(stream)) {
        const ssize_t got = g_mime_stream_read(stream, raw_.data(), raw_.size());
        if (got < 0)
            failed_ = true;
        if (got <= 0)
            break;
        const auto size = static_cast<std::size_t>(got);
        if (!decode) {
            std::string_view piece(raw_.data(), size);
            if (heldCr && !(going = take("\r")))
                break;
            heldCr = piece.back() == '\r';
            if (heldCr)
                piece.remove_suffix(1);
            if (!piece.empty())
                going = take(piece);
            continue;
        }
        decoded_.resize(g_mime_encoding_outlen(&state, size));
        const std::size_t length = g_mime_encoding_step(&state, raw_.data(), size, decoded_.data());
        going = take(std::string_view(decoded_.data(), length));
    }
    if (heldCr && going && !failed_ && !BoundaryFollows(stream))
        (void)take("\r");
    if (decode && going && !failed_) {
        decoded_.resize(g_mime_encoding_outlen(&state, 0));
        const std::size_t length = g_mime_encoding_flush(&state, "", 0, decoded_.data());
        (void)take(std::string_view(decoded_.data(), length));
    }
    (void)g_mime_stream_reset(stream);
    return true;
}

void PartContent::Decode(GMimeDataWrapper* content, std::string& out) {
    out.clear();
    if (ForEachPiece(content, [&](std::string_view piece) {
            out += piece;
            return true;
        }))
        return;
    GByteArray* bytes = g_byte_array_new();
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(bytes)); // owns bytes
    (void)g_mime_data_wrapper_write_to_stream(content, stream.get());
    out.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::uint64_t PartContent::DecodedSize(GMimeDataWrapper* content, std::string* head,
                                       std::size_t headSize) {
    if (head)
        head->clear();
    std::uint64_t size = 0;
    if (ForEachPiece(content, [&](std::string_view piece) {
            if (head && head->size() < headSize)
                head->append(piece.substr(0, headSize - head->size()));
            size += piece.size();
            return true;
        }))
        return size;
    GObjectPtr<GMimeStream> counter(g_mime_stream_null_new());
    (void)g_mime_data_wrapper_write_to_stream(content, counter.get());
    return GMIME_STREAM_NULL(counter.get())->written;
}

bool PartContent::Stream(GMimeDataWrapper* content,
                         const std::function<bool(std::string_view)>& take, int& error) {
    bool stopped = false;
    const auto give = [&](std::string_view piece) {
        stopped = !take(piece);
        return !stopped;
    };
    if (!ForEachPiece(content, give)) {
        std::string whole;
        Decode(content, whole);
        for (std::size_t at = 0; at < whole.size() && !stopped; at += kPiece)
            give(std::string_view(whole).substr(at, kPiece));
    }
    if (failed_)
        error = EIO;
    return !stopped && !failed_;
}

} // namespace quorvane::sources
