#include "sources/mail_input.h"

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

} // namespace

std::shared_ptr<MailInput> MailInput::Open(const std::string& path, std::size_t index,
                                           int& error) {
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
    return std::shared_ptr<MailInput>(new MailInput(fd, index));
}

MailInput::MailInput(int fd, std::size_t index)
    : fd_(fd), index_(index), blocks_(std::make_shared<FileBlocks>(fd, kPartBlock)),
      window_(fd, kOutlineBlock, kOutlineRead) {}

MailInput::~MailInput() {
    ::close(fd_);
}

} // namespace quorvane::sources
