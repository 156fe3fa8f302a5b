#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quorvane::sources {

// A window of an open file held in memory, moved forward as a reader needs, so that a file of
// any size is read in large blocks (pread) with one buffer. The descriptor stays the caller's.
class FileWindow {
public:
    // `block`: the most the window holds; `readAhead`: the least a read asks for, so that a
    // reader that jumps about does not read a whole block for a few lines.
    explicit FileWindow(int fd, std::size_t block = 1024 * 1024, std::size_t readAhead = 0);

    // Makes the window hold the bytes from `position` on: at least `need` of them, or all the
    // file has. Returns false, with Error() set, when the file cannot be read.
    [[nodiscard]] bool Ensure(std::int64_t position, std::size_t need);

    // The bytes held from `position` (which the last Ensure covered) to the end of the window.
    [[nodiscard]] std::string_view From(std::int64_t position) const {
        return {buffer_.get() + (position - start_), static_cast<std::size_t>(End() - position)};
    }
    [[nodiscard]] std::int64_t End() const { return start_ + static_cast<std::int64_t>(filled_); }
    // The window reaches the end of the file.
    [[nodiscard]] bool AtEnd() const { return atEnd_; }
    [[nodiscard]] int Error() const { return error_; }

private:
    int fd_;
    // Not filled when made: only what is read is ever touched, so a small file costs little.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t block_;
    std::size_t readAhead_;
    std::int64_t start_ = 0;
    std::size_t filled_ = 0;
    bool atEnd_ = false;
    int error_ = 0;
};

} // namespace quorvane::sources
