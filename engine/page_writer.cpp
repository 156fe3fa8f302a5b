/*
 * Writes pages to files through a 64 KiB buffer and escapes angle brackets. PageWriter opens one
 * page at a time through PageFiles, collects writes in its buffer and sends them on when full or
 * on Close. The first error of a page goes to the FailureSlot and sets broken_, after which
 * WriteThrough drops data until the next Open. EscapeInto serves both WriteEscaped and
 * AppendEscaped.
 */
#include "engine/page_writer.h"

#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <unistd.h>

namespace quorvane::engine {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

class FilePageOutput final : public PageOutput {
public:
    explicit FilePageOutput(int fd) : fd_(fd) {}
    ~FilePageOutput() override {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int Write(const char* data, std::size_t size) override {
        // write may take fewer bytes than asked, so the loop goes on until all are out; EINTR
        // retries, any other error returns its errno.
        while (size > 0) {
            ssize_t done = ::write(fd_, data, size);
            if (done < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            data += done;
            size -= static_cast<std::size_t>(done);
        }
        return 0;
    }

    int Close() override {
        // fd_ becomes -1 before closing, so the destructor never closes the descriptor a second
        // time.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

class RealFiles final : public PageFiles {
public:
    std::unique_ptr<PageOutput> Open(const std::string& path, bool append, int& error) override {
        // append chooses O_APPEND, else O_TRUNC empties an existing file; a new one gets 0666
        // narrowed by the umask.
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        return std::make_unique<FilePageOutput>(fd);
    }
};

// "<" (0x3C) and ">" (0x3E) differ only in bit 1, so one comparison finds both.
inline bool IsAngleBracket(char c) { return (c | 0x02) == '>'; }

// Where the next "<" or ">" stands, or text.size(). Every line of every text is scanned, so
// sixteen bytes are tested at a time where the processor allows.
std::size_t FindAngleBracket(std::string_view text, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i bit1 = _mm_set1_epi8(0x02);
    const __m128i closing = _mm_set1_epi8('>');
    for (; i + 16 <= text.size(); i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // OR with 0x02 turns "<" into ">", so one compare finds both; movemask gives a bit per
        // byte, and ctz picks the first hit.
        __m128i hits = _mm_cmpeq_epi8(_mm_or_si128(bytes, bit1), closing);
        if (int mask = _mm_movemask_epi8(hits); mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < text.size(); ++i)
        if (IsAngleBracket(text[i]))
            return i;
    return text.size();
}

template <typename Sink>
void EscapeInto(std::string_view text, Sink&& sink) {
    std::size_t start = 0;
    for (;;) {
        std::size_t bracket = FindAngleBracket(text, start);
        // With no bracket left, bracket equals text.size(), and the last run, possibly empty, is
        // sent before returning.
        sink(text.substr(start, bracket - start));
        if (bracket == text.size())
            return;
        sink(text[bracket] == '<' ? std::string_view("&lt") : std::string_view("&gt"));
        start = bracket + 1;
    }
}

} // namespace

PageFiles& RealPageFiles() {
    static RealFiles files;
    return files;
}

PageWriter::PageWriter(PageFiles& files, FailureSlot& failure)
    : files_(files), failure_(failure), buffer_(kBufferSize) {}

PageWriter::~PageWriter() { Close(); }

bool PageWriter::Open(const std::string& path, bool append) {
    Close();
    used_ = 0;
    path_ = path;
    broken_ = false;
    // Once the run has a recorded failure, no further page is opened and Open returns false.
    if (failure_.Has())
        return false;
    int error = 0;
    output_ = files_.Open(path, append, error);
    if (!output_) {
        Break(error);
        return false;
    }
    return true;
}

void PageWriter::Break(int error) {
    broken_ = true;
    failure_.Record(RunFailure::Kind::Write, path_, error);
}

void PageWriter::WriteThrough(const char* data, std::size_t size) {
    if (broken_ || !output_)
        return;
    if (int error = output_->Write(data, size); error != 0)
        Break(error);
}

bool PageWriter::Flush() {
    WriteThrough(buffer_.data(), used_);
    used_ = 0;
    return !broken_;
}

void PageWriter::WriteSlow(std::string_view bytes) {
    Flush();
    // Reached only when bytes do not fit beside what is buffered; after the flush they are
    // buffered if they fit, else written straight through.
    if (bytes.size() <= buffer_.size()) {
        bytes.copy(buffer_.data(), bytes.size());
        used_ = bytes.size();
    } else {
        WriteThrough(bytes.data(), bytes.size());
    }
}

void PageWriter::WriteEscaped(std::string_view text) {
    EscapeInto(text, [this](std::string_view piece) { Write(piece); });
}

bool PageWriter::Close() {
    if (!output_)
        return !broken_;
    Flush();
    // A close error is recorded only if the page had not failed yet, so each page records at most
    // one error.
    if (int error = output_->Close(); error != 0 && !broken_)
        Break(error);
    output_.reset();
    return !broken_;
}

void AppendEscaped(std::string_view text, std::string& out) {
    EscapeInto(text, [&out](std::string_view piece) { out += piece; });
}

} // namespace quorvane::engine
