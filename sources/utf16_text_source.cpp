#include "sources/utf16_text_source.h"

#include "engine/texts/page_encoding.h"
#include "sources/guarded_read.h"
#include "sources/text_decoder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quorvane::sources {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
// The room a long line leaves for the next one; a longer line's room is given back.
constexpr std::size_t kLongLineKept = 1 << 20;

} // namespace

Utf16TextSource::Utf16TextSource(int fd, Encoding order, engine::PageEncoding page)
    : fd_(fd), order_(order), page_(page), block_(kBlock) {}

Utf16TextSource::~Utf16TextSource() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<Utf16TextSource> Utf16TextSource::Open(const std::string& path, Encoding order,
                                                       engine::PageEncoding page, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<Utf16TextSource>(new Utf16TextSource(fd, order, page));
}

bool Utf16TextSource::Fill() {
    ssize_t got;
    do {
        got = ::read(fd_, block_.data(), block_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = errno;
        return false;
    }
    if (pos_ > 0) {
        text_.erase(0, pos_);
        pos_ = 0;
    }
    carry_.append(block_.data(), static_cast<std::size_t>(got));
    std::string_view bytes = carry_;
    if (!started_ && (bytes.size() >= 2 || got == 0)) {
        started_ = true;
        if (bytes.starts_with("\xFF\xFE")) {
            order_ = Encoding::Utf16Le;
            bytes.remove_prefix(2);
        } else if (bytes.starts_with("\xFE\xFF")) {
            order_ = Encoding::Utf16Be;
            bytes.remove_prefix(2);
        }
        decoder_ =
            std::make_unique<IconvDecoder>(order_ == Encoding::Utf16Be ? "UTF-16BE" : "UTF-16LE");
    }
    eof_ = got == 0;
    if (!started_)
        return true; // not even one code unit yet
    std::size_t pending = 0;
    decoder_->Decode(bytes, text_, SkipUtf16Unit, eof_, &pending);
    carry_.erase(0, carry_.size() - pending);
    return true;
}

std::string_view Utf16TextSource::Deliver(std::size_t start, std::size_t length) {
    std::string_view utf8(text_.data() + start, length);
    if (!long_.Empty()) {
        PutAside(utf8);
        return long_.View();
    }
    if (page_ == engine::PageEncoding::Utf8)
        return utf8;
    pageLine_.clear();
    engine::AppendPageText(utf8, page_, pageLine_);
    return pageLine_;
}

void Utf16TextSource::PutAside(std::string_view utf8) {
    if (page_ == engine::PageEncoding::Utf8) {
        long_.Append(utf8);
        return;
    }
    pageLine_.clear();
    engine::AppendPageText(utf8, page_, pageLine_);
    long_.Append(pageLine_);
}

bool Utf16TextSource::Next(std::string_view& line) {
    return ReadGuarded(error_, [&] { return NextLine(line); });
}

bool Utf16TextSource::NextLine(std::string_view& line) {
    long_.Clear(kLongLineKept); // the long line before, if any, is no longer needed
    for (;;) {
        std::size_t stop = text_.find_first_of("\r\n", pos_);
        if (stop != std::string::npos && (stop + 1 < text_.size() || text_[stop] == '\n' || eof_)) {
            const std::size_t start = pos_;
            pos_ = stop + 1;
            if (text_[stop] == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
                ++pos_;
            line = Deliver(start, stop - start);
            return true;
        }
        if (eof_) {
            if (pos_ == text_.size() && long_.Empty())
                return false;
            const std::size_t start = pos_;
            pos_ = text_.size();
            line = Deliver(start, pos_ - start);
            return true;
        }
        // A line longer than a block is put together in the page's encoding as it comes, so
        // that it is held once, as the page takes it. The decoded text ends between characters;
        // a CR at its end waits for what follows it.
        if (const std::size_t end = stop == std::string::npos ? text_.size() : stop;
            end - pos_ >= kBlock) {
            PutAside(std::string_view(text_).substr(pos_, end - pos_));
            pos_ = end;
        }
        if (!Fill())
            return false;
    }
}

} // namespace quorvane::sources
