/*
 * Opens a file read-only for the two encoding checks. The byte order mark check reads at most the
 * first three bytes. Detection feeds blocks to EncodingDetector until it settles or the file ends.
 * Both close the descriptor through ReadOnlyFile on every return and retry interrupted reads
 * through ReadSome.
 */
#include "sources/file_detection.h"

#include "sources/encoding_detector.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace quorvane::sources {
namespace {

// Size of the buffer that detection reads into after its first small read.
constexpr std::size_t kBlock = 64 * 1024;

// Reads into `buffer` at most its size; returns the count, or -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    // Retries only on EINTR. Any other failure, or the end of the file, goes straight back to the
    // caller.
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Owns the descriptor from open, with copying deleted so it is closed once. A failed open leaves
// fd() negative and errno as open set it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool ReadByteOrderMark(const std::string& path, Encoding& encoding, int& error) {
    ReadOnlyFile file(path);
    if (file.fd() < 0) {
        error = errno;
        return false;
    }
    char head[3];
    std::size_t size = 0;
    // A read may return fewer bytes than asked, so this loops until it has three bytes or reaches
    // the end. A file shorter than three bytes still gets an answer.
    while (size < sizeof head) {
        ssize_t got = ReadSome(file.fd(), head + size, sizeof head - size);
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    const std::string_view bytes(head, size);
    // The two UTF-16 marks need only two bytes, so a file of just two bytes can still be taken as
    // UTF-16.
    encoding = bytes.starts_with("\xEF\xBB\xBF") ? Encoding::Utf8
               : bytes.starts_with("\xFF\xFE")   ? Encoding::Utf16Le
               : bytes.starts_with("\xFE\xFF")   ? Encoding::Utf16Be
                                                 : Encoding::Other;
    return true;
}

bool DetectFileEncoding(const std::string& path, Encoding& encoding, int& error) {
    ReadOnlyFile file(path);
    if (file.fd() < 0) {
        error = errno;
        return false;
    }
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    EncodingDetector detector;
    std::vector<char> buffer(kBlock);
    // A first small block: a code page 932 text is mostly settled by its first line.
    std::size_t want = 4096;
    for (;;) {
        // The first pass asks for 4096 bytes, and every later pass asks for the whole 64 KiB
        // buffer.
        ssize_t got = ReadSome(file.fd(), buffer.data(), want);
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0)
            break;
        detector.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        if (detector.Settled())
            break;
        want = buffer.size();
    }
    // Finish is called whether the loop stopped at a settled answer or at the end of the file.
    encoding = detector.Finish();
    return true;
}

} // namespace quorvane::sources
