/*
 * Collects appended bytes in a buffer of kBlock bytes and writes each full block after the last
 * one in an unnamed temporary file. ReadAt takes the part of a range already written from the file
 * and the rest from the buffer. The first failure stays in error_ and stops every later write and
 * read until Clear.
 */
#include "engine/files/scratch_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quorvane::engine {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// Returns the descriptor of a new file nobody else can open, or -1 with errno set.
int MakeUnnamedFile() {
    const std::string folder = TemporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only these three errors lead to the named fallback; success or any other error returns at
    // once.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string path = folder + "/.quorvane-scratch-XXXXXX";
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    // After the unlink the file can be reached only through fd.
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd;
}

} // namespace

ScratchFile::ScratchFile() {
    buffer_.reserve(kBlock);
}

ScratchFile::~ScratchFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

int ScratchFile::Flush() {
    if (error_ != 0 || buffer_.empty())
        return error_;
    if (fd_ < 0 && (fd_ = MakeUnnamedFile()) < 0)
        return error_ = errno;
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        // Writing at written_ places each block right after the last one, whatever the file offset
        // is; a short write loops for the rest.
        ssize_t done = ::pwrite(fd_, data, left, static_cast<off_t>(written_));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return error_ = errno;
        data += done;
        left -= static_cast<std::size_t>(done);
        written_ += static_cast<std::uint64_t>(done);
    }
    buffer_.clear();
    return 0;
}

int ScratchFile::Append(std::string_view bytes) {
    while (error_ == 0 && !bytes.empty()) {
        const std::size_t room = kBlock - buffer_.size();
        const std::size_t piece = std::min(room, bytes.size());
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<long>(piece));
        bytes.remove_prefix(piece);
        // Flush keeps its result in error_, which ends the loop.
        if (buffer_.size() == kBlock)
            Flush();
    }
    return error_;
}

int ScratchFile::ReadAt(std::uint64_t offset, std::size_t size, std::vector<char>& out) const {
    out.clear();
    if (error_ != 0)
        return error_;
    const std::uint64_t end = std::min<std::uint64_t>(offset + size, Size());
    if (offset >= end)
        return 0;
    out.resize(static_cast<std::size_t>(end - offset));
    std::size_t got = 0;
    // Bytes below written_ come from the file, the rest from the buffer. For example, with
    // written_ 65536, offset 65000, size 1000 and Size() at least 66000, pread gives 536 bytes and
    // the buffer gives the last 464.
    while (offset + got < std::min(end, written_)) {
        const std::size_t want = static_cast<std::size_t>(std::min(end, written_) - offset) - got;
        ssize_t done = ::pread(fd_, out.data() + got, want, static_cast<off_t>(offset + got));
        if (done < 0 && errno == EINTR)
            continue;
        // A read of 0 bytes before the end means the file holds less than written_, and it is
        // reported as EIO.
        if (done <= 0)
            return done < 0 ? errno : EIO;
        got += static_cast<std::size_t>(done);
    }
    if (end > written_) {
        const std::uint64_t from = std::max(offset, written_);
        std::memcpy(out.data() + (from - offset), buffer_.data() + (from - written_),
                    static_cast<std::size_t>(end - from));
    }
    return 0;
}

void ScratchFile::Clear() {
    buffer_.clear();
    written_ = 0;
    error_ = 0;
    // When truncating fails the descriptor is dropped, so the next Flush makes a new file.
    if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace quorvane::engine
