/*
 * Splits a file into lines at LF, CR or CR LF, handing out views into one malloc'd buffer that is
 * kept across opens and doubles whenever a line fills it. Next finds the nearest line end through
 * two cached searches, one for each end byte, so bytes already scanned are not scanned again after
 * a refill. Refill moves the unread bytes to the front, which invalidates every view handed out
 * and shifts both searches with them. Once a read fails, Next gives nothing more until the next
 * Open.
 */
#include "engine/line_reader.h"

#include "engine/file_identity.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::engine {
namespace {

constexpr std::size_t kInitialBuffer = 64 * 1024;
// What one read asks for at most: a buffer grown for a long line is filled only as far as the
// line needs, so the part beyond it is never touched and takes no memory.
constexpr std::size_t kLargestRead = 256 * 1024;
// Marks a search that has found nothing at or after where it started.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

} // namespace

LineReader::LineReader() : lf_{kNotFound, 0}, cr_{kNotFound, 0} {}

LineReader::~LineReader() {
    Close();
    // The buffer comes from malloc and grows with realloc, so free releases it.
    std::free(buffer_);
}

bool LineReader::Open(const std::string& path, int& error) {
    Close();
    // O_NONBLOCK keeps the open from waiting on a file such as a pipe with no writer; the mode
    // check below then refuses what RegularFileError refuses.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    error = ::fstat(fd_, &info) == 0 ? RegularFileError(info.st_mode) : errno;
    // The buffer is allocated only once and reused by later opens, at whatever size it has grown
    // to.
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
    lf_ = cr_ = Search{kNotFound, 0};
    return true;
}

void LineReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::size_t LineReader::FindFromPos(char wanted, Search& search) {
    // A hit found earlier that still lies at or after pos_ is still the nearest, so nothing is
    // scanned.
    if (search.found != kNotFound && search.found >= pos_)
        return search.found;
    std::size_t from = std::max(pos_, search.searched);
    const void* hit = std::memchr(buffer_ + from, wanted, end_ - from);
    // A miss records that everything up to end_ has been scanned. For a 1 MiB line, each refill
    // then scans only the newly read bytes instead of the line again from its start.
    if (!hit) {
        search = {kNotFound, end_};
        return end_;
    }
    std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_);
    search = {at, at + 1};
    return at;
}

void LineReader::ShiftSearch(Search& search, std::size_t by) {
    // Positions before the moved bytes no longer exist: a hit there becomes not found, and the
    // scanned mark falls to 0.
    search.found = search.found != kNotFound && search.found >= by ? search.found - by : kNotFound;
    search.searched = search.searched > by ? search.searched - by : 0;
}

bool LineReader::Refill() {
    if (pos_ > 0) {
        std::memmove(buffer_, buffer_ + pos_, end_ - pos_);
        ShiftSearch(lf_, pos_);
        ShiftSearch(cr_, pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // The buffer is still full after the move only when a single line fills it.
    if (end_ == capacity_ && !Grow())
        return false;
    for (;;) {
        // One read is enough; Next keeps calling Refill until a line end or the end of the file
        // appears.
        ssize_t got = ::read(fd_, buffer_ + end_, std::min(capacity_ - end_, kLargestRead));
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        // Reaching the end of the file still returns true, so that Next can give the last,
        // unterminated line.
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
    if (fd_ < 0 || error_ != 0)
        return false;
    for (;;) {
        std::size_t lf = FindFromPos('\n', lf_);
        std::size_t cr = FindFromPos('\r', cr_);
        // With neither byte found, both searches return end_, so stop equals end_ and no line end
        // is taken.
        std::size_t stop = lf < cr ? lf : cr;
        if (stop < end_) {
            // A CR as the last byte read may be the first half of a CR LF split across two reads;
            // taking it at once would turn the LF into an extra empty line.
            bool crAtBufferEnd = stop == cr && cr + 1 == end_;
            if (crAtBufferEnd && !eof_) {
                // Whether an LF follows decides where the next line starts.
                if (!Refill())
                    return false;
                continue;
            }
            line = std::string_view(buffer_ + pos_, stop - pos_);
            pos_ = stop + 1;
            // For "a\r\nb" the first line is "a" and pos_ skips past both bytes, so the next line
            // is "b".
            if (stop == cr && pos_ < end_ && buffer_[pos_] == '\n')
                ++pos_;
            return true;
        }
        // At the end of the file, bytes after the last line end form one more line. A file that
        // ends with a line end gives no empty line after it.
        if (eof_) {
            if (pos_ == end_)
                return false;
            line = std::string_view(buffer_ + pos_, end_ - pos_);
            pos_ = end_;
            return true;
        }
        if (!Refill())
            return false;
    }
}

// An empty file counts 0 lines. On a read error `count` holds the lines read before it, and false
// is returned.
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
