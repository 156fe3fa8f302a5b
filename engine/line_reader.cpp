#include "engine/line_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::engine {
namespace {

constexpr std::size_t kInitialBuffer = 64 * 1024;
constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

} // namespace

LineReader::LineReader() : nextLf_(kUnknown), nextCr_(kUnknown) {}

LineReader::~LineReader() { Close(); }

bool LineReader::Open(const std::string& path, int& error) {
    Close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        Close();
        error = EISDIR;
        return false;
    }
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (buffer_.size() < kInitialBuffer)
        buffer_.resize(kInitialBuffer);
    error_ = 0;
    eof_ = false;
    pos_ = end_ = 0;
    nextLf_ = nextCr_ = kUnknown;
    return true;
}

void LineReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::size_t LineReader::FindFromPos(char wanted, std::size_t& cache) const {
    if (cache == kUnknown || cache < pos_) {
        const void* hit = std::memchr(buffer_.data() + pos_, wanted, end_ - pos_);
        cache = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.data())
                    : end_;
    }
    return cache;
}

bool LineReader::Refill() {
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2); // a line longer than the buffer
    nextLf_ = nextCr_ = kUnknown;
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            eof_ = true;
            return true;
        }
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

bool LineReader::Next(std::string_view& line) {
    if (fd_ < 0 || error_ != 0)
        return false;
    for (;;) {
        std::size_t lf = FindFromPos('\n', nextLf_);
        std::size_t cr = FindFromPos('\r', nextCr_);
        std::size_t stop = lf < cr ? lf : cr;
        if (stop < end_) {
            bool crAtBufferEnd = stop == cr && cr + 1 == end_;
            if (crAtBufferEnd && !eof_) {
                // Whether an LF follows decides where the next line starts.
                if (!Refill())
                    return false;
                continue;
            }
            line = std::string_view(buffer_.data() + pos_, stop - pos_);
            pos_ = stop + 1;
            if (stop == cr && pos_ < end_ && buffer_[pos_] == '\n')
                ++pos_;
            return true;
        }
        if (eof_) {
            if (pos_ == end_)
                return false;
            line = std::string_view(buffer_.data() + pos_, end_ - pos_);
            pos_ = end_;
            return true;
        }
        if (!Refill())
            return false;
    }
}

bool CountLines(const std::string& path, std::int64_t& count, int& error) {
    LineReader reader;
    if (!reader.Open(path, error))
        return false;
    count = 0;
    std::string_view line;
    while (reader.Next(line))
        ++count;
    error = reader.Error();
    return error == 0;
}

} // namespace quorvane::engine
