#include "engine/texts/line_reader.h"

#include "engine/texts/regular_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane::engine {
namespace {

constexpr std::size_t kInitialBuffer = 64 * 1024;
// What one read asks for at most: a buffer grown for a long line is filled only as far as the
// line needs, so the part beyond it is never touched and takes no memory.
constexpr std::size_t kLargestRead = 256 * 1024;
// A line read in pieces is given on once this much of it is in hand, so the buffer never grows.
constexpr std::size_t kPiece = kInitialBuffer / 2;

#if defined(__SSE2__)
// Every byte of every text is searched for line ends, twice, so sixteen bytes are looked at a
// time: bit i of the result is set when sixteen[i] is a CR or an LF.
inline unsigned LineEndsOf16(const char* sixteen) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
}
#endif

// Where the first CR or LF of data[from, end) stands, or `end`. Kept inline in both ways of
// reading: the call would cost more than most lines.
[[gnu::always_inline]] inline std::size_t FindLineEnd(const char* data, std::size_t from, std::size_t end) {
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= end; i += 16)
        if (unsigned hits = LineEndsOf16(data + i); hits != 0)
            return i + static_cast<std::size_t>(std::countr_zero(hits));
#endif
    for (; i < end; ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return end;
}

// The number of bits set in `bits`, without the library call that std::popcount becomes where
// the processor's instruction is not assumed.
inline std::uint64_t BitsSet(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (bits * 0x0101010101010101u) >> 56;
}

// The line ends in `size` bytes at `data`: every CR, and every LF that does not follow a CR.
// `afterCr` tells whether the byte before them was a CR, and is set for the next block.
std::uint64_t CountLineEnds(const char* data, std::size_t size, bool& afterCr) {
    std::uint64_t ends = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixty-four bytes at a time, without a branch per line end: every CR counts, and every LF
    // whose byte before it is not a CR.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 64 <= size; i += 64) {
        std::uint64_t crs = 0;
        std::uint64_t lfs = 0;
        for (unsigned k = 0; k < 4; ++k) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * k));
            crs |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))}
                   << (16 * k);
            lfs |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
                   << (16 * k);
        }
        const std::uint64_t followsCr = crs << 1 | (afterCr ? 1 : 0);
        ends += BitsSet(crs | (lfs & ~followsCr));
        afterCr = (crs >> 63) != 0;
    }
#endif
    for (; i < size; ++i) {
        const char c = data[i];
        if (c == '\r')
            ++ends;
        else if (c == '\n' && !afterCr)
            ++ends;
        afterCr = c == '\r';
    }
    return ends;
}

} // namespace

LineReader::LineReader() = default;

LineReader::~LineReader() {
    Close();
    std::free(buffer_);
}

bool LineReader::Open(const std::string& path, int& error) {
    Close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    error = ::fstat(fd_, &info) == 0 ? RegularFileError(info.st_mode) : errno;
    if (error == 0 && !buffer_) {
        buffer_ = static_cast<char*>(std::malloc(kInitialBuffer));
        capacity_ = kInitialBuffer;
        if (!buffer_)
            error = ENOMEM;
    }
    if (error != 0) {
        Close();
        return false;
    }
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    error_ = 0;
    eof_ = false;
    pos_ = end_ = 0;
    searched_ = 0;
    midLine_ = false;
    return true;
}

void LineReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool LineReader::Refill() {
    if (pos_ > 0) {
        std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
        searched_ -= pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    if (end_ == capacity_ && !Grow())
        return false;
    for (;;) {
        ssize_t got = ::read(fd_, buffer_ + end_, std::min(capacity_ - end_, kLargestRead));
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

bool LineReader::Grow() {
    // A line longer than the buffer. realloc moves a large block by remapping its pages, so
    // the line is never held twice.
    void* grown = capacity_ <= SIZE_MAX / 2 ? std::realloc(buffer_, capacity_ * 2) : nullptr;
    if (!grown) {
        error_ = ENOMEM;
        return false;
    }
    buffer_ = static_cast<char*>(grown);
    capacity_ *= 2;
    return true;
}

bool LineReader::Next(std::string_view& line) {
    bool lineEnds = false;
    return Read<false>(line, lineEnds);
}

bool LineReader::NextPiece(std::string_view& piece, bool& lineEnds) {
    return Read<true>(piece, lineEnds);
}

// Every line of every text passes here, so reading whole lines and reading in pieces are
// compiled apart.
template <bool kInPieces> bool LineReader::Read(std::string_view& line, bool& lineEnds) {
    if (fd_ < 0 || error_ != 0)
        return false;
    auto give = [&](std::size_t end, bool ends) {
        line = std::string_view(buffer_ + pos_, end - pos_);
        lineEnds = ends;
        midLine_ = !ends;
        return true;
    };
    for (;;) {
        std::size_t stop = FindLineEnd(buffer_, std::max(pos_, searched_), end_);
        if (stop < end_) {
            bool cr = buffer_[stop] == '\r';
            if (cr && stop + 1 == end_ && !eof_) {
                // Whether an LF follows decides where the next line starts.
                if (kInPieces && stop - pos_ >= kPiece) {
                    give(stop, false);
                    pos_ = searched_ = stop;
                    return true;
                }
                searched_ = stop;
                if (!Refill())
                    return false;
                continue;
            }
            give(stop, true);
            pos_ = stop + 1;
            if (cr && pos_ < end_ && buffer_[pos_] == '\n')
                ++pos_;
            searched_ = pos_;
            return true;
        }
        searched_ = end_;
        if (eof_) {
            if (pos_ == end_ && !midLine_)
                return false;
            give(end_, true);
            pos_ = end_;
            return true;
        }
        if (kInPieces && end_ - pos_ >= kPiece) {
            give(end_, false);
            pos_ = end_;
            return true;
        }
        if (!Refill())
            return false;
    }
}

bool CountLines(const std::string& path, std::int64_t& count, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    error = ::fstat(fd, &info) == 0 ? RegularFileError(info.st_mode) : errno;
    if (error == 0)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Only the line ends are counted, so a line of any length takes no memory.
    std::vector<char> buffer(error == 0 ? kInitialBuffer : 0);
    std::uint64_t ends = 0;
    bool afterCr = false;
    char last = '\n';
    while (error == 0) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        std::size_t size = static_cast<std::size_t>(got);
        ends += CountLineEnds(buffer.data(), size, afterCr);
        last = buffer[size - 1];
    }
    ::close(fd);
    if (error != 0)
        return false;
    // The last line counts also without a line end.
    count = static_cast<std::int64_t>(ends) + (last != '\r' && last != '\n' ? 1 : 0);
    return true;
}

} // namespace quorvane::engine
