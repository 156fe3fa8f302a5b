#pragma once

#include "sources/file_blocks.h"
#include "sources/file_window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvane::sources {

// One mail input, open for reading its messages: the descriptor, and the buffers its messages
// are read through. Closed when the last message read from it (and its attachments) is gone.
class MailInput {
public:
    // Opens `path`, input number `index` of the run. Returns nullptr and sets `error` when it
    // cannot be opened, or is a folder (EISDIR).
    [[nodiscard]] static std::shared_ptr<MailInput> Open(const std::string& path, std::size_t index,
                                                         int& error);
    // Another reader of the open file `file`, for another thread: buffers are not shared
    // between threads, so it has its own. Keeps `file`, and so its descriptor, open while it
    // lives.
    [[nodiscard]] static std::shared_ptr<MailInput> Share(const std::shared_ptr<MailInput>& file);
    // Buffers for reading the parts of one message of `length` bytes later, on another thread;
    // nothing is allocated before the first read.
    [[nodiscard]] std::shared_ptr<FileBlocks> BlocksForMessage(std::int64_t length) const;
    // The input this one shares the descriptor of (Share); or itself.
    [[nodiscard]] const MailInput* file() const { return owner_ ? owner_.get() : this; }
    ~MailInput();
    MailInput(const MailInput&) = delete;
    MailInput& operator=(const MailInput&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
    // The size of the file when it was opened.
    [[nodiscard]] std::int64_t size() const { return size_; }
    [[nodiscard]] std::size_t index() const { return index_; }
    // Whether its lines end in CR alone (as its scan found).
    [[nodiscard]] bool crOnly() const { return crOnly_; }
    void SetCrOnly(bool crOnly) { crOnly_ = crOnly; }
    [[nodiscard]] const std::shared_ptr<FileBlocks>& blocks() const { return blocks_; }
    [[nodiscard]] FileWindow& window() { return window_; }

private:
    MailInput(int fd, std::size_t index, std::int64_t size, std::shared_ptr<MailInput> owner);

    int fd_;
    std::size_t index_;
    std::int64_t size_;
    bool crOnly_ = false;
    std::shared_ptr<FileBlocks> blocks_;
    FileWindow window_;
    std::shared_ptr<MailInput> owner_; // the input whose descriptor this one reads; or none
};

// The size of a buffer for reading a file of `fileSize` bytes (-1: unknown): the file and a
// byte more, but no more than `most`.
[[nodiscard]] std::size_t BufferFor(std::int64_t fileSize, std::size_t most);

} // namespace quorvane::sources
