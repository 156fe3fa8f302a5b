#include "engine/files/page_writer.h"

#include "engine/files/pending_pages.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane::engine {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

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

// Writes `text` escaped into `out` and returns the length written. `out` has room for
// 3 * text.size() + 16 bytes: blocks of sixteen bytes are stored whole, and whatever lands
// beyond the escaped text is written over later. Copying while scanning keeps the cost of a
// line close to that of copying it.
std::size_t EscapeToBuffer(std::string_view text, char* out) {
    const char* in = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    std::size_t o = 0;
    auto entity = [](char bracket) { return bracket == '<' ? "&lt" : "&gt"; };
#if defined(__SSE2__)
    const __m128i bit1 = _mm_set1_epi8(0x02);
    const __m128i closing = _mm_set1_epi8('>');
    while (i + 16 <= size) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), bytes);
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, bit1), closing)));
        if (mask == 0) {
            i += 16;
            o += 16;
            continue;
        }
        auto at = static_cast<std::size_t>(__builtin_ctz(mask));
        std::memcpy(out + o + at, entity(in[i + at]), 3);
        i += at + 1;
        o += at + 3;
    }
    // The last bytes of a line, fewer than sixteen, are not taken a byte at a time: most lines
    // end in such a remainder. When the sixteen bytes that end the line hold no bracket before
    // the remainder, those bytes stand as they are just before it in `out`, so the block can
    // be stored over them whole.
    if (i < size && size >= 16) {
        const std::size_t back = 16 - (size - i);
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size - 16));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, bit1), closing)));
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o - back), bytes);
            return o + (size - i);
        }
    }
    // Otherwise through a padded block.
    if (i < size) {
        char tail[32] = {};
        const std::size_t left = size - i;
        std::memcpy(tail, in + i, left);
        std::size_t t = 0;
        for (;;) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail + t));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), bytes);
            auto mask = static_cast<unsigned>(
                            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, bit1), closing))) &
                        ((1u << (left - t)) - 1);
            if (mask == 0) {
                o += left - t;
                break;
            }
            auto at = static_cast<std::size_t>(__builtin_ctz(mask));
            std::memcpy(out + o + at, entity(tail[t + at]), 3);
            t += at + 1;
            o += at + 3;
        }
        i = size;
    }
#endif
    for (; i < size; ++i) {
        if (IsAngleBracket(in[i])) {
            std::memcpy(out + o, entity(in[i]), 3);
            o += 3;
        } else {
            out[o++] = in[i];
        }
    }
    return o;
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

PageWriter::PageWriter(PageFiles& files, FailureSlot& failure)
    : files_(files), failure_(failure) {}

PageWriter::~PageWriter() {
    // Nothing here may allocate: the run may be unwinding because memory ran out.
    for (Page& page : pages_)
        page.output->Discard();
}

bool PageWriter::Start(const std::string& path, bool fresh) {
    if (failure_.Has())
        return false;
    int error = 0;
    std::unique_ptr<PageOutput> output = files_.Open(path, fresh, error);
    if (!output) {
        Fail(path, error);
        return false;
    }
    std::vector<char> buffer;
    if (spareBuffers_.empty()) {
        buffer.resize(kBufferSize);
    } else {
        buffer = std::move(spareBuffers_.back());
        spareBuffers_.pop_back();
    }
    // The page beneath keeps what it holds in its own buffer: switching pages writes nothing.
    if (!pages_.empty()) {
        pages_.back().buffer = std::move(buffer_);
        pages_.back().used = used_;
    }
    pages_.push_back({path, std::move(output), {}, 0, 0});
    buffer_ = std::move(buffer);
    used_ = 0;
    return true;
}

bool PageWriter::Finish() {
    if (pages_.empty())
        return !failure_.Has();
    Flush();
    // After a failure the page waits for DiscardAll, which tells the run what was left out.
    if (failure_.Has())
        return false;
    Page page = std::move(pages_.back());
    pages_.pop_back();
    spareBuffers_.push_back(std::move(buffer_));
    if (!pages_.empty()) {
        buffer_ = std::move(pages_.back().buffer);
        used_ = pages_.back().used;
    } else {
        buffer_.clear();
        used_ = 0;
    }
    if (int error = page.output->Publish(); error != 0) {
        Fail(page.path, error);
        notPublished_.push_back(std::move(page.path));
        return false;
    }
    run_milestones::PageFinished(pages_.empty());
    return true;
}

std::vector<std::string> PageWriter::DiscardAll() {
    used_ = 0;
    std::vector<std::string> discarded = std::move(notPublished_);
    notPublished_.clear();
    while (!pages_.empty()) {
        pages_.back().output->Discard();
        discarded.push_back(std::move(pages_.back().path));
        pages_.pop_back();
    }
    return discarded;
}

void PageWriter::Fail(const std::string& path, int error) {
    failure_.Record(RunFailure::Kind::Write, path, error);
}

void PageWriter::WriteThrough(const char* data, std::size_t size) {
    if (failure_.Has() || pages_.empty() || size == 0)
        return;
    Page& page = pages_.back();
    if (int error = page.output->Write(data, size); error != 0)
        Fail(page.path, error);
    else
        page.passed += size;
}

void PageWriter::InsertAt(std::uint64_t position, std::string_view bytes) {
    if (failure_.Has() || pages_.empty() || bytes.empty())
        return;
    Page& page = pages_.back();
    if (position >= page.passed && bytes.size() <= buffer_.size() - used_) {
        auto at = static_cast<std::size_t>(position - page.passed);
        std::memmove(buffer_.data() + at + bytes.size(), buffer_.data() + at, used_ - at);
        bytes.copy(buffer_.data() + at, bytes.size());
        used_ += bytes.size();
        return;
    }
    Flush();
    if (failure_.Has())
        return;
    if (int error = page.output->InsertAt(position, bytes.data(), bytes.size()); error != 0)
        Fail(page.path, error);
    else
        page.passed += bytes.size();
}

void PageWriter::Flush() {
    WriteThrough(buffer_.data(), used_);
    used_ = 0;
}

void PageWriter::WriteSlow(std::string_view bytes) {
    Flush();
    if (bytes.size() <= buffer_.size() && !pages_.empty()) {
        bytes.copy(buffer_.data(), bytes.size());
        used_ = bytes.size();
    } else {
        WriteThrough(bytes.data(), bytes.size());
    }
}

void PageWriter::WriteEscaped(std::string_view text) {
    const std::size_t room = 3 * text.size() + 16;
    if (room > buffer_.size() - used_ && room <= buffer_.size())
        Flush();
    if (room <= buffer_.size() - used_)
        used_ += EscapeToBuffer(text, buffer_.data() + used_);
    else // a line longer than the buffer can take escaped
        EscapeInto(text, [this](std::string_view piece) { Write(piece); });
}

void AppendEscaped(std::string_view text, std::string& out) {
    EscapeInto(text, [&out](std::string_view piece) { out += piece; });
}

} // namespace quorvane::engine
