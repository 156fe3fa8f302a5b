/*
 * Keeps one buffer of the file from start_ on, filled by pread at absolute offsets so the
 * descriptor's own position never matters. When Ensure moves the window forward, bytes already
 * held from the new position are shifted to the front and kept, and the rest is read after them.
 */
#include "sources/file_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvane::sources {

FileWindow::FileWindow(int fd, std::size_t block, std::size_t readAhead)
    : fd_(fd), block_(block), readAhead_(readAhead == 0 ? block : readAhead) {}

bool FileWindow::Ensure(std::int64_t position, std::size_t need) {
    // A read error sticks: every later Ensure fails.
    if (error_ != 0)
        return false;
    const bool inside = position >= start_ && position <= End();
    // Once the end of the file has been reached, what is held is all there is, so a short window
    // still counts as enough.
    if (inside && (position + static_cast<std::int64_t>(need) <= End() || atEnd_))
        return true;
    if (inside) {
        const auto from = static_cast<std::size_t>(position - start_);
        if (filled_ > from)
            std::memmove(buffer_.get(), buffer_.get() + from, filled_ - from);
        filled_ -= from;
    } else {
        filled_ = 0;
    }
    start_ = position;
    atEnd_ = false;
    // The buffer grows past block_ only when one request needs more, and it never shrinks.
    const std::size_t size = std::max(need, block_);
    if (capacity_ < size) {
        std::unique_ptr<char[]> grown(new char[size]);
        if (filled_ > 0)
            std::memcpy(grown.get(), buffer_.get(), filled_);
        buffer_ = std::move(grown);
        capacity_ = size;
    }
    // Reads at least `need`, otherwise only readAhead_ beyond what is kept. For example, with
    // block 1 MiB, readAhead 64 KiB, need 100 and nothing kept, it reads 64 KiB, not 1 MiB.
    const std::size_t wanted = std::min(capacity_, std::max(need, filled_ + readAhead_));
    while (filled_ < wanted) {
        const ssize_t got =
            ::pread(fd_, buffer_.get() + filled_, wanted - filled_, static_cast<off_t>(End()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error_ = errno;
            return false;
        }
        // Zero bytes means the end of the file; the loop stops with fewer bytes than wanted.
        if (got == 0) {
            atEnd_ = true;
            break;
        }
        filled_ += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace quorvane::sources
