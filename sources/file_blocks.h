#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>

namespace quorvane::sources {

// The block of a file read last, for readers that go back and forth within a small stretch
// (GMime's parser reads ahead, and the parts it has just found are read back): reads at given
// offsets (pread) come from the block when it holds them, so that small reads cost no system
// call each and no more memory than one block, whatever the size of the file. Not for use by
// two threads at once; the descriptor stays the caller's and must stay open while it is used.
class FileBlocks {
public:
    FileBlocks(int fd, std::size_t block);

    // Copies up to `size` bytes at `offset` into `into`. Reading a new block elsewhere than right
    // after the last, it reads no more than `wanted` bytes (at least `size`): what the reader
    // may still read there. Returns the number copied, 0 at the end of the file, or -1 with
    // errno set.
    ssize_t Read(std::int64_t offset, char* into, std::size_t size, std::size_t wanted);

private:
    ssize_t ReadAt(std::int64_t offset, char* into, std::size_t size) const;

    int fd_;
    std::size_t size_;
    std::unique_ptr<char[]> block_; // made at the first read that needs it
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
};

} // namespace quorvane::sources
