#include "sources/mail_scanner.h"

#include "sources/mail_input.h"
#include "sources/mbox_separator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::sources {
namespace {

// A separator line longer than this is taken for a body line.
constexpr std::size_t kLongestSeparator = 1024;
// How much of a header block is looked through for its Date header.
constexpr std::size_t kDateSearch = 256 * 1024;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

bool IsHeaderLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == ':' || c <= 0x20 || c == 0x7F)
            break;
        ++i;
    }
    if (i == 0)
        return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i < line.size() && line[i] == ':';
}

std::string FindRawHeader(std::string_view text, std::string_view name) {
    std::string value;
    bool inWanted = false;
    bool found = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = start;
        while (stop < text.size() && !IsLineEnd(text[stop]))
            ++stop;
        const std::string_view line = text.substr(start, stop - start);
        if (line.empty())
            break;
        if (line[0] == ' ' || line[0] == '\t') {
            if (inWanted) {
                value += '\n';
                value += line;
            }
        } else if (IsHeaderLine(line)) {
            if (found)
                break;
            const std::size_t colon = line.find(':');
            std::string_view field = line.substr(0, colon);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
                field.remove_suffix(1);
            inWanted = field.size() == name.size() &&
                       strncasecmp(field.data(), name.data(), name.size()) == 0;
            if (inWanted) {
                found = true;
                value.assign(line.substr(colon + 1));
            }
        } else {
            break;
        }
        start = stop + 1;
        if (text[stop] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return value;
}

MailScanner::MailScanner(int fd, std::int64_t fileSize)
    : fd_(fd), window_(fd, BufferFor(fileSize, 1024 * 1024)) {}

bool MailScanner::Fail() {
    error_ = window_.Error() != 0 ? window_.Error() : EIO;
    return false;
}

bool MailScanner::Start() {
    started_ = true;
    if (!window_.Ensure(0, kLongestSeparator))
        return Fail();
    const std::string_view head = window_.From(0);
    const std::size_t firstEnd = head.find_first_of("\r\n");
    if (firstEnd != std::string_view::npos && head[firstEnd] == '\r' &&
        (firstEnd + 1 == head.size() || head[firstEnd + 1] != '\n'))
        lineEnd_ = '\r';
    // The first line of an archive is its first separator, in whatever form the program that
    // wrote it chose.
    archive_ = head.substr(0, 5) == "From ";
    if (!archive_) {
        done_ = head.empty();
        next_ = 0;
        return true;
    }
    if (firstEnd == std::string_view::npos) {
        next_ = static_cast<std::int64_t>(head.size());
        done_ = true; // a lone separator line
        return true;
    }
    next_ = static_cast<std::int64_t>(firstEnd) + 1;
    if (head[firstEnd] == '\r' && firstEnd + 1 < head.size() && head[firstEnd + 1] == '\n')
        ++next_;
    return true;
}

bool MailScanner::FindSeparator(std::int64_t from, std::int64_t& at, std::int64_t& next) {
    const char pattern[] = {lineEnd_, 'F', 'r', 'o', 'm', ' '};
    // A separator starts after a line end: look from the line end before `from`.
    std::int64_t position = std::max<std::int64_t>(from - 1, 0);
    for (;;) {
        if (!window_.Ensure(position, sizeof pattern + kLongestSeparator))
            return Fail();
        const std::string_view window = window_.From(position);
        const char* base = window.data();
        const std::size_t available = window.size();
        // Line by line: a line end, then "From ". Lines are many times longer than the few
        // bytes looked at for each, so this beats a search for the whole pattern.
        const void* hit = nullptr;
        for (const char* cursor = base; available - (cursor - base) >= sizeof pattern;) {
            const auto* end = static_cast<const char*>(
                std::memchr(cursor, lineEnd_, available - (sizeof pattern - 1) - (cursor - base)));
            if (!end)
                break;
            if (std::memcmp(end + 1, pattern + 1, sizeof pattern - 1) == 0) {
                hit = end;
                break;
            }
            cursor = end + 1;
        }
        if (!hit) {
            if (window_.AtEnd()) {
                at = next = window_.End();
                return true;
            }
            position += static_cast<std::int64_t>(available - (sizeof pattern - 1));
            continue;
        }
        const std::int64_t lineStart = position + (static_cast<const char*>(hit) - base) + 1;
        if (!window_.Ensure(lineStart, kLongestSeparator + 2))
            return Fail();
        const std::string_view rest = window_.From(lineStart);
        const std::size_t stop = rest.substr(0, kLongestSeparator + 1).find(lineEnd_);
        std::string_view line = rest.substr(0, stop);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const bool complete = stop != std::string_view::npos || window_.AtEnd();
        if (complete && line.size() <= kLongestSeparator && lineStart >= from &&
            IsMboxSeparator(line)) {
            at = lineStart;
            next = stop == std::string_view::npos ? window_.End()
                                                  : lineStart + static_cast<std::int64_t>(stop) + 1;
            return true;
        }
        position = lineStart;
    }
}

void MailScanner::ReadDate(std::int64_t start, std::string& date) {
    date.clear();
    if (!window_.Ensure(start, kDateSearch)) {
        Fail();
        return;
    }
    date = FindRawHeader(window_.From(start).substr(0, kDateSearch), "Date");
}

bool MailScanner::Next(MessageSpan& span, std::string* date) {
    if (!started_ && !Start())
        return false;
    if (done_ || error_ != 0)
        return false;
    span.start = next_;
    if (!archive_) {
        // A single message: the whole file.
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            error_ = errno;
            return false;
        }
        span.end = info.st_size;
        done_ = true;
    } else {
        std::int64_t at = 0;
        std::int64_t next = 0;
        if (!FindSeparator(next_, at, next))
            return false;
        span.end = at;
        next_ = next;
        done_ = at == next; // the end of the file
    }
    if (date) {
        ReadDate(span.start, *date);
        if (error_ != 0)
            return false;
    }
    return true;
}

} // namespace quorvane::sources
