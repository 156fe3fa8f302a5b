#include "sources/file_blocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvane::sources {

FileBlocks::FileBlocks(int fd, std::size_t block)
    : fd_(fd), size_(block) {}

ssize_t FileBlocks::Read(std::int64_t offset, char* into, std::size_t size, std::size_t wanted) {
    if (offset < start_ || offset >= start_ + static_cast<std::int64_t>(filled_)) {
        if (size >= size_)
            return ReadAt(offset, into, size); // nothing gained by going through the block
        // Reading on just after the block read last (past a separator line, say), the reader
        // goes through the file: a whole block serves the messages that follow too.
        constexpr std::int64_t kGap = 4096;
        const std::int64_t blockEnd = start_ + static_cast<std::int64_t>(filled_);
        if (!block_)
            block_.reset(new char[size_]);
        const bool onward = offset >= blockEnd && offset - blockEnd < kGap;
        const ssize_t got =
            ReadAt(offset, block_.get(), onward ? size_ : std::min(size_, std::max(size, wanted)));
        if (got < 0) {
            filled_ = 0;
            return got;
        }
        start_ = offset;
        filled_ = static_cast<std::size_t>(got);
        if (filled_ == 0)
            return 0;
    }
    const auto from = static_cast<std::size_t>(offset - start_);
    const std::size_t count = std::min(size, filled_ - from);
    std::memcpy(into, block_.get() + from, count);
    return static_cast<ssize_t>(count);
}

ssize_t FileBlocks::ReadAt(std::int64_t offset, char* into, std::size_t size) const {
    ssize_t got;
    do {
        got = ::pread(fd_, into, size, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

} // namespace quorvane::sources
