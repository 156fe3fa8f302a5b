#include "engine/page_writer.h"

#include <cerrno>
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
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        return std::make_unique<FilePageOutput>(fd);
    }
};

// Where the next "<" or ">" stands, or text.size().
std::size_t FindAngleBracket(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<' || c == '>')
            return i;
    }
    return text.size();
}

template <typename Sink>
void EscapeInto(std::string_view text, Sink&& sink) {
    std::size_t start = 0;
    for (;;) {
        std::size_t bracket = FindAngleBracket(text, start);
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
    if (int error = output_->Close(); error != 0 && !broken_)
        Break(error);
    output_.reset();
    return !broken_;
}

void AppendEscaped(std::string_view text, std::string& out) {
    EscapeInto(text, [&out](std::string_view piece) { out += piece; });
}

} // namespace quorvane::engine
