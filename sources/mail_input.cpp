#include "sources/mail_input.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::sources {
namespace {

// The block GMime's reads of a message and its parts go through.
constexpr std::size_t kPartBlock = 256 * 1024;
// The window a message's lines are outlined through, and the least it reads at a time.
constexpr std::size_t kOutlineBlock = 256 * 1024;
constexpr std::size_t kOutlineRead = 64 * 1024;
// The block a message's attachments are read through later: under the C library's threshold
// for mapping memory of its own, so that making one for each such message costs no system call.
constexpr std::size_t kLaterBlock = 64 * 1024;

} // namespace

std::shared_ptr<MailInput> MailInput::Open(const std::string& path, std::size_t index, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::shared_ptr<MailInput>(new MailInput(fd, index, info.st_size, {}));
}

std::shared_ptr<MailInput> MailInput::Share(const std::shared_ptr<MailInput>& file) {
    return std::shared_ptr<MailInput>(
        new MailInput(file->fd_, file->index_, file->size_, file));
}

std::shared_ptr<FileBlocks> MailInput::BlocksForMessage(std::int64_t length) const {
    return std::make_shared<FileBlocks>(fd_, BufferFor(length, kLaterBlock));
}

// Buffers no larger than the file needs: a run over thousands of small messages makes one for
// each.
MailInput::MailInput(int fd, std::size_t index, std::int64_t size, std::shared_ptr<MailInput> owner)
    : fd_(fd), index_(index), size_(size),
      blocks_(std::make_shared<FileBlocks>(fd, BufferFor(size, kPartBlock))),
      window_(fd, BufferFor(size, kOutlineBlock), kOutlineRead), owner_(std::move(owner)) {}

std::size_t BufferFor(std::int64_t fileSize, std::size_t most) {
    constexpr std::size_t kLeast = 4096;
    return fileSize < 0 ? most : std::clamp(static_cast<std::size_t>(fileSize) + 1, kLeast, most);
}

MailInput::~MailInput() {
    if (!owner_)
        ::close(fd_);
}

} // namespace quorvane::sources
