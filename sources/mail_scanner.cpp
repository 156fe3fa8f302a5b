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
// How much of a header block is looked through for its Content-Length header.
constexpr std::size_t kHeaderSearch = 64 * 1024;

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
    if (!window_.Ensure(0, 2 * kLongestSeparator + 8))
        return Fail();
    std::string_view head = window_.From(0);
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (head.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        origin_ = static_cast<std::int64_t>(kByteOrderMark.size());
        head.remove_prefix(kByteOrderMark.size());
    }
    next_ = origin_;
    if (head.empty()) {
        done_ = true;
        return true;
    }
    const std::size_t firstEnd = head.find_first_of("\r\n");
    if (firstEnd != std::string_view::npos && head[firstEnd] == '\r' &&
        (firstEnd + 1 == head.size() || head[firstEnd + 1] != '\n'))
        lineEnd_ = '\r';
    const bool headerFirst = IsHeaderLine(head.substr(0, std::min(firstEnd, kLongestSeparator)));
    if (head.substr(0, 5) == "From ") {
        // The first line of an archive is its first separator, in whatever form the program
        // that wrote it chose; a line of text that merely begins so is no separator.
        Separator first;
        bool accepted = false;
        if (!CheckSeparator(origin_, false, first, accepted))
            return false;
        if (accepted) {
            archive_ = true;
            next_ = first.next;
            nextHeaded_ = first.headed;
            done_ = first.next == first.at; // a lone separator line
            return true;
        }
    }
    if (headerFirst)
        return true; // a saved message
    // Text that is no message: an archive may follow it.
    Separator first;
    if (!FindSeparator(origin_, first))
        return false;
    if (first.at == first.next)
        return true; // no separator: the file is one text
    archive_ = true;
    if (!window_.Ensure(origin_, static_cast<std::size_t>(first.at - origin_)))
        return Fail();
    const std::string_view before =
        window_.From(origin_).substr(0, static_cast<std::size_t>(first.at - origin_));
    preambleDue_ = before.find_first_not_of(" \t\r\n") != std::string_view::npos;
    preambleEnd_ = first.at;
    next_ = first.next;
    nextHeaded_ = first.headed;
    return true;
}

bool MailScanner::CheckSeparator(std::int64_t lineStart, bool anywhere, Separator& found,
                                 bool& accepted) {
    accepted = false;
    const std::int64_t back = std::max(lineStart - 3, origin_);
    if (!window_.Ensure(back, 2 * kLongestSeparator + 8))
        return Fail();
    const std::string_view view = window_.From(back);
    const auto offset = static_cast<std::size_t>(lineStart - back);
    const std::string_view rest = view.substr(offset);
    const std::size_t stop = rest.substr(0, kLongestSeparator + 1).find(lineEnd_);
    if (stop == std::string_view::npos && (rest.size() > kLongestSeparator || !window_.AtEnd()))
        return true; // too long for a separator
    std::string_view line = rest.substr(0, stop);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    found.at = lineStart;
    found.next = stop == std::string_view::npos ? window_.End()
                                                : lineStart + static_cast<std::int64_t>(stop) + 1;
    std::string_view following = stop == std::string_view::npos ? std::string_view() : rest.substr(stop + 1);
    following = following.substr(0, std::min(following.find(lineEnd_), kLongestSeparator));
    found.headed = IsHeaderLine(following);
    found.emptyBefore = EmptyLineAtEnd(view.substr(0, offset), back == origin_);
    if (IsMboxSeparator(line)) {
        accepted = true; // the full form, with its date, wherever it stands
        return true;
    }
    // Any other "From " line only when the sender alone follows "From " ("From - ",
    // "From 1844...@xxx"), after an empty line (or first in the file) and before a header line:
    // a body line that merely begins so ("From here on, ...") stays in the body.
    const std::string_view sender = line.substr(5);
    const std::size_t senderStart = sender.find_first_not_of(" \t");
    if (senderStart != std::string_view::npos) {
        const std::size_t senderEnd = sender.find_first_of(" \t", senderStart);
        if (senderEnd != std::string_view::npos &&
            sender.find_first_not_of(" \t", senderEnd) != std::string_view::npos)
            return true;
    }
    const bool afterEmpty = lineStart == origin_ || found.emptyBefore > 0;
    accepted = found.headed && (afterEmpty || anywhere);
    return true;
}

std::int64_t MailScanner::EmptyLineAtEnd(std::string_view view, bool atOrigin) const {
    const std::size_t n = view.size();
    if (n == 0 || view[n - 1] != lineEnd_)
        return 0;
    if (lineEnd_ == '\n' && n >= 2 && view[n - 2] == '\r') {
        // "\r\n": empty when a line end or the file's start is before it.
        if (n == 2 ? atOrigin : view[n - 3] == '\n')
            return 2;
        return 0;
    }
    return n == 1 ? (atOrigin ? 1 : 0) : view[n - 2] == lineEnd_ ? 1 : 0;
}

bool MailScanner::AtFileEnd(Separator& found) {
    const std::int64_t end = window_.End();
    const std::int64_t back = std::max(end - 3, origin_);
    if (!window_.Ensure(back, static_cast<std::size_t>(end - back)))
        return Fail();
    found.at = found.next = window_.End();
    found.headed = true;
    found.emptyBefore = EmptyLineAtEnd(window_.From(back), back == origin_);
    return true;
}

bool MailScanner::FindSeparator(std::int64_t from, Separator& found) {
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
            if (window_.AtEnd())
                return AtFileEnd(found);
            position += static_cast<std::int64_t>(available - (sizeof pattern - 1));
            continue;
        }
        const std::int64_t lineStart = position + (static_cast<const char*>(hit) - base) + 1;
        if (lineStart >= from) {
            bool accepted = false;
            if (!CheckSeparator(lineStart, false, found, accepted))
                return false;
            if (accepted)
                return true;
        }
        position = lineStart;
    }
}

bool MailScanner::FollowContentLength(std::int64_t start, Separator& found, bool& trusted) {
    trusted = false;
    if (!window_.Ensure(start, kHeaderSearch))
        return Fail();
    const std::string_view head = window_.From(start).substr(0, kHeaderSearch);
    std::int64_t bodyStart = -1;
    std::string_view lengthText;
    for (std::size_t at = 0; at < head.size();) {
        const std::size_t stop = head.find(lineEnd_, at);
        if (stop == std::string_view::npos)
            return true; // the header block goes on beyond what is looked at
        std::string_view line = head.substr(at, stop - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = stop + 1;
        if (line.empty()) {
            bodyStart = start + static_cast<std::int64_t>(at);
            break;
        }
        constexpr std::string_view kName = "content-length:";
        if (lengthText.empty() && line.size() > kName.size() && (line[0] | 0x20) == 'c' &&
            strncasecmp(line.data(), kName.data(), kName.size()) == 0)
            lengthText = line.substr(kName.size());
    }
    while (!lengthText.empty() && (lengthText.front() == ' ' || lengthText.front() == '\t'))
        lengthText.remove_prefix(1);
    while (!lengthText.empty() && (lengthText.back() == ' ' || lengthText.back() == '\t'))
        lengthText.remove_suffix(1);
    if (bodyStart < 0 || lengthText.empty() || lengthText.size() > 15)
        return true;
    std::int64_t length = 0;
    for (char c : lengthText) {
        if (c < '0' || c > '9')
            return true;
        length = length * 10 + (c - '0');
    }
    const std::int64_t target = bodyStart + length;
    // The body ends with a line end; the next separator starts at once or after an empty line.
    const std::int64_t back = std::max(target - 1, start);
    if (!window_.Ensure(back, kLongestSeparator + 8))
        return Fail();
    std::string_view rest = window_.From(back);
    if (rest.size() < static_cast<std::size_t>(target - back))
        return true; // beyond the end of the file
    if (target > bodyStart && rest[0] != lineEnd_)
        return true;
    rest.remove_prefix(static_cast<std::size_t>(target - back));
    std::int64_t lineStart = target;
    if (!rest.empty() && rest.substr(0, 5) != "From ") {
        const std::size_t skip = rest[0] == lineEnd_ ? 1 : rest.substr(0, 2) == "\r\n" ? 2 : 0;
        if (skip == 0)
            return true;
        rest.remove_prefix(skip);
        lineStart += static_cast<std::int64_t>(skip);
    }
    if (rest.empty() && window_.AtEnd()) {
        trusted = true;
        return AtFileEnd(found);
    }
    if (rest.substr(0, 5) != "From ")
        return true;
    bool accepted = false;
    if (!CheckSeparator(lineStart, true, found, accepted))
        return false;
    trusted = accepted;
    return true;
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
    if (preambleDue_) {
        preambleDue_ = false;
        span = {origin_, preambleEnd_, SpanKind::Preamble};
        if (date)
            date->clear();
        return true;
    }
    span.start = next_;
    span.kind = nextHeaded_ ? SpanKind::Message : SpanKind::Headless;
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
        Separator found;
        bool trusted = false;
        if (!FollowContentLength(next_, found, trusted))
            return false;
        if (!trusted && !FindSeparator(next_, found))
            return false;
        span.end = std::max(found.at - found.emptyBefore, span.start);
        next_ = found.next;
        nextHeaded_ = found.headed;
        done_ = found.at == found.next; // the end of the file
    }
    if (date) {
        ReadDate(span.start, *date);
        if (error_ != 0)
            return false;
    }
    return true;
}

} // namespace quorvane::sources
