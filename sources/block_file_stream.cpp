/*
 * Provides a read-only GMime stream type whose reads go through a shared FileBlocks cache. Each
 * stream, the first one and every substream, keeps a heap-allocated shared_ptr to the same
 * FileBlocks, while its own position and bounds stay in the GMimeStream parent. ReadBlocks first
 * limits a request to the stream's bound_end, then asks FileBlocks::Read, which serves it from the
 * cached block or refills that block with pread at the requested offset. The FileBlocks object
 * lives until the last stream sharing it is finalized.
 */
#include "sources/block_file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane::sources {
namespace {

// Each block is 256 * 1024 = 262144 bytes.
constexpr std::size_t kBlock = 256 * 1024;

// The block of the file read last, shared by a stream and its substreams: the parser reads
// ahead in it, and the parts it has just found are read back from it.
class FileBlocks {
public:
    explicit FileBlocks(int fd) : fd_(fd), block_(kBlock) {}

    // Copies up to `size` bytes at `offset` into `into`. Returns the number copied, 0 at the
    // end of the file, or -1 with errno set.
    ssize_t Read(std::int64_t offset, char* into, std::size_t size) {
        // A miss happens when `offset` falls outside [start_, start_ + filled_). For example, with
        // start_ 0 and filled_ 262144, offset 262144 misses and the block is refilled from there.
        if (offset < start_ || offset >= start_ + static_cast<std::int64_t>(filled_)) {
            // A read at least one block long bypasses the cache and leaves the cached block
            // untouched.
            if (size >= block_.size())
                return ReadAt(offset, into, size); // nothing gained by going through the block
            const ssize_t got = ReadAt(offset, block_.data(), block_.size());
            if (got < 0) {
                // After an error the block counts as empty, so the next read refills it.
                filled_ = 0;
                return got;
            }
            start_ = offset;
            filled_ = static_cast<std::size_t>(got);
        }
        const auto from = static_cast<std::size_t>(offset - start_);
        // When the request runs past the end of the cached block, the count comes back short. Past
        // the end of the file, pread returns 0, which makes filled_ 0, from 0 and count 0, and
        // that 0 signals the end of the file.
        const std::size_t count = std::min(size, filled_ - from);
        std::memcpy(into, block_.data() + from, count);
        return static_cast<ssize_t>(count);
    }

    // The size of the file, or -1 with errno set.
    [[nodiscard]] std::int64_t FileSize() const {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            return -1;
        return info.st_size;
    }

private:
    // An interrupted pread is retried, so EINTR never reaches the caller.
    ssize_t ReadAt(std::int64_t offset, char* into, std::size_t size) const {
        ssize_t got;
        do {
            got = ::pread(fd_, into, size, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        return got;
    }

    int fd_;
    std::vector<char> block_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
};

struct QuorvaneBlockStream {
    GMimeStream parent;
    // GObject allocates the instance without running C++ constructors. That is why the shared_ptr
    // lives on the heap: it is created in init and deleted in Finalize.
    std::shared_ptr<FileBlocks>* blocks; // made in init, gone in finalize
    // Set only by a zero-byte read or an exhausted bound, never by a failed read.
    gboolean eos;
};

struct QuorvaneBlockStreamClass {
    GMimeStreamClass parent_class;
};

G_DEFINE_TYPE(QuorvaneBlockStream, quorvane_block_stream, GMIME_TYPE_STREAM)

QuorvaneBlockStream* BlockStream(GMimeStream* stream) {
    return reinterpret_cast<QuorvaneBlockStream*>(stream);
}

GMimeStream* NewStream(std::shared_ptr<FileBlocks> blocks, gint64 start, gint64 end) {
    auto* stream = static_cast<QuorvaneBlockStream*>(
        g_object_new(quorvane_block_stream_get_type(), nullptr));
    *stream->blocks = std::move(blocks);
    g_mime_stream_construct(&stream->parent, start, end);
    return &stream->parent;
}

ssize_t ReadBlocks(GMimeStream* stream, char* buffer, size_t size) {
    QuorvaneBlockStream* self = BlockStream(stream);
    // For example, with bound_end 100, position 90 and size 4096, the size becomes 10. A position
    // at or past the bound gives 0, which marks the end of the stream.
    if (stream->bound_end != -1)
        size = static_cast<size_t>(
            std::clamp<gint64>(stream->bound_end - stream->position, 0, static_cast<gint64>(size)));
    if (size == 0) {
        self->eos = TRUE;
        return 0;
    }
    const ssize_t got = (*self->blocks)->Read(stream->position, buffer, size);
    // On an error the position stays where it was and eos stays clear.
    if (got > 0)
        stream->position += got;
    else if (got == 0)
        self->eos = TRUE;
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
    return BlockStream(stream)->eos ||
           (stream->bound_end != -1 && stream->position >= stream->bound_end);
}

int Reset(GMimeStream* stream) {
    stream->position = stream->bound_start;
    BlockStream(stream)->eos = FALSE;
    return 0;
}

// The offset of SEEK_SET counts from the start of the file, not from bound_start. Every result is
// then clamped into the bounds: with bounds 100 to 200, seeking to 50 lands at 100.
gint64 Seek(GMimeStream* stream, gint64 offset, GMimeSeekWhence whence) {
    gint64 target = offset;
    if (whence == GMIME_STREAM_SEEK_CUR) {
        target = stream->position + offset;
    } else if (whence == GMIME_STREAM_SEEK_END) {
        gint64 end = stream->bound_end;
        if (end == -1 && (end = (*BlockStream(stream)->blocks)->FileSize()) < 0)
            return -1;
        target = end + offset;
    }
    if (stream->bound_end != -1)
        target = std::min(target, stream->bound_end);
    target = std::max(target, stream->bound_start);
    // Moving the position clears the end flag, so reads can continue after a seek.
    if (target != stream->position)
        BlockStream(stream)->eos = FALSE;
    stream->position = target;
    return target;
}

gint64 Tell(GMimeStream* stream) {
    return stream->position;
}

gint64 Length(GMimeStream* stream) {
    if (stream->bound_end != -1)
        return stream->bound_end - stream->bound_start;
    const gint64 size = (*BlockStream(stream)->blocks)->FileSize();
    // Returns -1 when fstat fails, which gives a negative size, or when the file is shorter than
    // bound_start.
    return size < stream->bound_start ? -1 : size - stream->bound_start;
}

GMimeStream* Substream(GMimeStream* stream, gint64 start, gint64 end) {
    // The copy of the shared_ptr makes the substream share the parent's block; `start` and `end`
    // are offsets in the file.
    return NewStream(*BlockStream(stream)->blocks, start, end);
}

void Finalize(GObject* object) {
    // Deleting the shared_ptr only drops this stream's reference; the descriptor is not closed
    // here.
    delete reinterpret_cast<QuorvaneBlockStream*>(object)->blocks;
    G_OBJECT_CLASS(quorvane_block_stream_parent_class)->finalize(object);
}

void quorvane_block_stream_class_init(QuorvaneBlockStreamClass* type) {
    G_OBJECT_CLASS(type)->finalize = Finalize;
    GMimeStreamClass* stream = &type->parent_class;
    stream->read = ReadBlocks;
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

void quorvane_block_stream_init(QuorvaneBlockStream* stream) {
    stream->blocks = new std::shared_ptr<FileBlocks>();
    stream->eos = FALSE;
}

} // namespace

GMimeStream* NewBlockFileStream(int fd) {
    // Bounds 0 and -1 make the stream cover the whole file with no end limit.
    return NewStream(std::make_shared<FileBlocks>(fd), 0, -1);
}

} // namespace quorvane::sources
