/*
 * Presents the pieces of a message in the file as one run of bytes for GMime to parse.
 * MessageBytes gives the pieces consecutive offsets and serves reads from them, turning lone CRs
 * into LFs when asked. A GObject subclass of GMimeStream reads a shared MessageBytes at its own
 * position within its bounds, and every substream shares its parent's MessageBytes.
 * MakeMessageStreamClass is to run before any thread makes a stream.
 */
#include "sources/message_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvane::sources {

// Literal pieces take their length from their text, whatever length they were given. starts_ holds
// the running sum: pieces of 10, 2 and 30 bytes start at 0, 10 and 12, and length_ is 42.
MessageBytes::MessageBytes(std::shared_ptr<FileBlocks> file, std::vector<ViewPiece> pieces,
                           bool crOnly)
    : file_(std::move(file)), pieces_(std::move(pieces)), crOnly_(crOnly) {
    for (ViewPiece& piece : pieces_) {
        if (piece.fileOffset < 0)
            piece.length = static_cast<std::int64_t>(piece.literal.size());
        starts_.push_back(length_);
        length_ += piece.length;
    }
}

ssize_t MessageBytes::ReadPieces(std::int64_t offset, char* into, std::size_t size) {
    if (offset >= length_ || size == 0)
        return 0;
    // The piece holding `offset` is the last one starting at or before it. For starts 0, 10 and 12
    // and offset 11, upper_bound lands on 12, so index is 1 and within is 1. A zero-length piece
    // shares its start with the next piece and is passed over.
    const auto found = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto index = static_cast<std::size_t>(found - starts_.begin()) - 1;
    const ViewPiece& piece = pieces_[index];
    const std::int64_t within = offset - starts_[index];
    // A read never crosses into the next piece, so callers get a short count at each piece's end.
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(piece.length - within, static_cast<std::int64_t>(size)));
    if (piece.fileOffset < 0) {
        std::memcpy(into, piece.literal.data() + within, count);
        return static_cast<ssize_t>(count);
    }
    const ssize_t got = file_->Read(piece.fileOffset + within, into, count,
                                    static_cast<std::size_t>(piece.length - within));
    if (got == 0)
        errno = EIO; // the file is shorter than when it was scanned
    if (got <= 0) {
        error_ = error_ != 0 ? error_ : errno;
        return -1;
    }
    return got;
}

// Each lone CR becomes LF in place, so the count and every offset stay as they were: "a\r\r\nb"
// reads as "a\n\r\nb". A CR that ends the buffer is judged by peeking at the next byte in the
// view, and at the view's end it counts as lone.
ssize_t MessageBytes::Read(std::int64_t offset, char* into, std::size_t size) {
    const ssize_t got = ReadPieces(offset, into, size);
    if (got <= 0 || !crOnly_)
        return got;
    const auto count = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < count; ++i) {
        if (into[i] != '\r')
            continue;
        char next = '\0';
        if (i + 1 < count)
            next = into[i + 1];
        else if (ReadPieces(offset + got, &next, 1) <= 0)
            next = '\0';
        if (next != '\n')
            into[i] = '\n';
    }
    return got;
}

namespace {

// The GMimeStream comes first, so a stream pointer can be cast to this struct. `bytes` is a
// pointer because GObject zero-fills the instance without running C++ constructors; init and
// Finalize make and destroy it.
struct QuorvaneMessageStream {
    GMimeStream parent;
    std::shared_ptr<MessageBytes>* bytes; // made in init, gone in finalize
    gboolean standInForNul;
    gboolean eos;
};

struct QuorvaneMessageStreamClass {
    GMimeStreamClass parent_class;
};

G_DEFINE_TYPE(QuorvaneMessageStream, quorvane_message_stream, GMIME_TYPE_STREAM)

QuorvaneMessageStream* Self(GMimeStream* stream) {
    return reinterpret_cast<QuorvaneMessageStream*>(stream);
}

GMimeStream* NewStream(std::shared_ptr<MessageBytes> bytes, gint64 start, gint64 end,
                       bool standInForNul) {
    auto* stream = static_cast<QuorvaneMessageStream*>(
        g_object_new(quorvane_message_stream_get_type(), nullptr));
    *stream->bytes = std::move(bytes);
    stream->standInForNul = standInForNul;
    g_mime_stream_construct(&stream->parent, start, end);
    return &stream->parent;
}

// A bounded stream reads no further than its end: with bound_end 100, position 90 and size 64,
// size becomes 10. When nothing is left to read, eos is set; a failed read leaves both eos and the
// position unchanged.
ssize_t ReadBytes(GMimeStream* stream, char* buffer, size_t size) {
    QuorvaneMessageStream* self = Self(stream);
    if (stream->bound_end != -1)
        size = static_cast<size_t>(
            std::clamp<gint64>(stream->bound_end - stream->position, 0, static_cast<gint64>(size)));
    if (size == 0) {
        self->eos = TRUE;
        return 0;
    }
    const ssize_t got = (*self->bytes)->Read(stream->position, buffer, size);
    if (got > 0) {
        stream->position += got;
        if (self->standInForNul && std::memchr(buffer, '\0', static_cast<size_t>(got)))
            std::replace(buffer, buffer + got, '\0', kNulStandIn);
    } else if (got == 0) {
        self->eos = TRUE;
    }
    return got;
}

ssize_t RefuseWrite(GMimeStream*, const char*, size_t) {
    errno = EBADF;
    return -1;
}

int NothingToDo(GMimeStream*) {
    return 0;
}

gboolean AtEnd(GMimeStream* stream) {
    return Self(stream)->eos || (stream->bound_end != -1 && stream->position >= stream->bound_end);
}

int Reset(GMimeStream* stream) {
    stream->position = stream->bound_start;
    Self(stream)->eos = FALSE;
    return 0;
}

gint64 End(GMimeStream* stream) {
    return stream->bound_end != -1 ? stream->bound_end : (*Self(stream)->bytes)->Length();
}

// Targets land within bound_start and End, with the upper limit raised to bound_start when End
// lies below it, because std::clamp needs its low limit not above its high one. Moving clears eos,
// so reads go on after seeking back.
gint64 Seek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
    gint64 target = offset;
    if (whence == GMIME_STREAM_SEEK_CUR)
        target = stream->position + offset;
    else if (whence == GMIME_STREAM_SEEK_END)
        target = End(stream) + offset;
    target = std::clamp(target, stream->bound_start, std::max(End(stream), stream->bound_start));
    if (target != stream->position)
        Self(stream)->eos = FALSE;
    stream->position = target;
    return target;
}

gint64 Tell(GMimeStream* stream) {
    return stream->position;
}

gint64 Length(GMimeStream* stream) {
    return End(stream) - stream->bound_start;
}

GMimeStream* Substream(GMimeStream* stream, gint64 start, gint64 end) {
    return NewStream(*Self(stream)->bytes, start, end, false);
}

// Drops this stream's share of the MessageBytes before the parent finalize runs.
void Finalize(GObject* object) {
    delete reinterpret_cast<QuorvaneMessageStream*>(object)->bytes;
    G_OBJECT_CLASS(quorvane_message_stream_parent_class)->finalize(object);
}

void quorvane_message_stream_class_init(QuorvaneMessageStreamClass* type) {
    G_OBJECT_CLASS(type)->finalize = Finalize;
    GMimeStreamClass* stream = &type->parent_class;
    stream->read = ReadBytes;
    stream->write = RefuseWrite;
    stream->flush = NothingToDo;
    stream->close = NothingToDo;
    stream->eos = AtEnd;
    stream->reset = Reset;
    stream->seek = Seek;
    stream->tell = Tell;
    stream->length = Length;
    stream->substream = Substream;
}

void quorvane_message_stream_init(QuorvaneMessageStream* stream) {
    stream->bytes = new std::shared_ptr<MessageBytes>();
    stream->standInForNul = FALSE;
    stream->eos = FALSE;
}

} // namespace

void MakeMessageStreamClass() {
    // Kept for the life of the program, as GObject keeps a static type's class anyway.
    g_type_class_ref(quorvane_message_stream_get_type());
}

GMimeStream* NewMessageStream(std::shared_ptr<MessageBytes> bytes, bool standInForNul) {
    const gint64 length = bytes->Length();
    return NewStream(std::move(bytes), 0, length, standInForNul);
}

} // namespace quorvane::sources
