/*
 * Makes a baseline pass over a text file to compare the benchmarks against. One pass counts the
 * lines; a second copies each line to outPath with '<' and '>' escaped and CR LF endings. When a
 * marker is given, each line that starts with it opens a new page file beside outPath, and opening
 * that file closes and flushes the previous one. Output gathers small writes in a 64 KiB buffer
 * over POSIX descriptors and folds every write and close result into one flag.
 */
#include "bench/yardstick.h"

#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace quorvane::bench {
namespace {

constexpr std::size_t kBlock = 64 * 1024;

class Output {
public:
    ~Output() { Close(); }
    bool Open(const std::string& path) {
        Close();
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        return fd_ >= 0;
    }
    void Put(const char* data, std::size_t size) {
        // A piece that would overflow the buffer flushes it first; a piece larger than the whole
        // buffer then goes straight to write.
        if (used_ + size > kBlock)
            Flush();
        if (size > kBlock) {
            ok_ &= ::write(fd_, data, size) == static_cast<ssize_t>(size);
            return;
        }
        std::memcpy(buffer_ + used_, data, size);
        used_ += size;
    }
    // Does nothing when no file is open, so Open and the destructor can both call it.
    void Close() {
        if (fd_ < 0)
            return;
        Flush();
        ok_ &= ::close(fd_) == 0;
        fd_ = -1;
    }
    bool Ok() const { return ok_; }

private:
    void Flush() {
        if (used_ > 0)
            ok_ &= ::write(fd_, buffer_, used_) == static_cast<ssize_t>(used_);
        used_ = 0;
    }
    int fd_ = -1;
    // Turns false after the first failed write or close and stays false across later pages.
    bool ok_ = true;
    char buffer_[kBlock];
    std::size_t used_ = 0;
};

// Calls `onLine` for every LF-ended line of the file, without its CR LF.
template <typename OnLine> bool ForEachLine(const std::string& path, OnLine&& onLine) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    std::vector<char> buffer(kBlock);
    std::size_t kept = 0;
    for (;;) {
        // A buffer filled by one unfinished line doubles, so lines longer than 64 KiB are still
        // passed whole.
        if (kept == buffer.size())
            buffer.resize(buffer.size() * 2);
        ssize_t got = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (got < 0) {
            ::close(fd);
            return false;
        }
        std::size_t end = kept + static_cast<std::size_t>(got);
        std::size_t start = 0;
        for (;;) {
            const char* lf = static_cast<const char*>(
                std::memchr(buffer.data() + start, '\n', end - start));
            if (!lf)
                break;
            std::size_t stop = static_cast<std::size_t>(lf - buffer.data());
            std::size_t length = stop - start;
            // A CR directly before the LF is dropped.
            if (length > 0 && buffer[stop - 1] == '\r')
                --length;
            onLine(std::string_view(buffer.data() + start, length));
            start = stop + 1;
        }
        // The unfinished tail moves to the front, where the next read completes it.
        kept = end - start;
        std::memmove(buffer.data(), buffer.data() + start, kept);
        // At end of file, a last line without an LF is passed as it is, a trailing CR included.
        if (got == 0) {
            if (kept > 0)
                onLine(std::string_view(buffer.data(), kept));
            break;
        }
    }
    ::close(fd);
    return true;
}

void PutEscaped(Output& out, std::string_view line) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The text between brackets is copied with one Put for each run.
        if (line[i] == '<' || line[i] == '>') {
            out.Put(line.data() + start, i - start);
            out.Put(line[i] == '<' ? "&lt" : "&gt", 3);
            start = i + 1;
        }
    }
    out.Put(line.data() + start, line.size() - start);
    out.Put("\r\n", 2);
}

} // namespace

bool RunYardstick(const std::string& inPath, const std::string& outPath,
                  std::string_view marker) {
    std::size_t lines = 0; // counted as a converter counts them for its progress
    if (!ForEachLine(inPath, [&](std::string_view) { ++lines; }))
        return false;
    // Output holds a 64 KiB array, so it is allocated on the heap.
    auto out = std::make_unique<Output>();
    if (!out->Open(outPath))
        return false;
    // Keeps outPath up to its last '/'; with no '/', rfind's npos plus one is 0, so folder is
    // empty and pages go to the working directory.
    std::string folder = outPath.substr(0, outPath.rfind('/') + 1);
    std::size_t pages = 0;
    bool opened = true;
    bool read = ForEachLine(inPath, [&](std::string_view line) {
        if (!marker.empty() && line.substr(0, marker.size()) == marker) {
            // Open closes the previous file first, so each page's buffer is flushed to its own
            // file.
            opened &= out->Open(folder + "page" + std::to_string(pages++) + ".htm");
        }
        PutEscaped(*out, line);
    });
    out->Close();
    return read && opened && out->Ok();
}

} // namespace quorvane::bench
