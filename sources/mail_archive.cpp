/*
 * Reads an mbox archive or a single message file with GMime one message at a time, over a block
 * stream on the file's descriptor. Open looks for a "From " line at the start of the file to
 * choose the parser's format, then starts a parser at offset 0. Each call to Next builds one
 * message. When GMime fails, Recover reads the damaged stretch with pread up to the next "From "
 * line and starts a new parser there. Once finished_ is set, every later call returns End.
 */
#include "sources/mail_archive.h"

#include "sources/block_file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::sources {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::string_view kFromLine = "From ";

} // namespace

// The GMime objects are released, dependants first, before the descriptor they read from is
// closed.
MailArchive::~MailArchive() {
    message_.reset();
    parser_.reset();
    stream_.reset();
    file_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

// If a later step fails, fd_ stays set and the destructor closes it.
bool MailArchive::Open(const std::string& path, int& error) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error = errno;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return false;
    }
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::string head;
    // A file shorter than five bytes returns fewer bytes here, so it is read as a single message.
    if (!ReadAt(0, kFromLine.size(), head)) {
        error = errno;
        return false;
    }
    archive_ = head == kFromLine;
    EnsureGMime();
    file_.reset(NewBlockFileStream(fd_));
    StartParser(0);
    return true;
}

void MailArchive::StartParser(std::int64_t offset) {
    parser_.reset();
    // At offset 0 the parser reads the file stream itself, through a new reference. Anywhere else
    // it reads a substream from `offset` with no end bound (-1).
    if (offset == 0)
        stream_.reset(GMIME_STREAM(g_object_ref(file_.get())));
    else
        stream_.reset(g_mime_stream_substream(file_.get(), offset, -1));
    parser_.reset(g_mime_parser_new_with_stream(stream_.get()));
    g_mime_parser_set_format(parser_.get(), archive_ ? GMIME_FORMAT_MBOX : GMIME_FORMAT_MESSAGE);
}

MailArchive::Item MailArchive::Next() {
    message_.reset();
    unparsed_.clear();
    if (finished_)
        return Item::End;
    // A single message ends on the call after it was read; an archive ends when GMime reports the
    // end of its stream.
    if (draining_ || (archive_ && g_mime_parser_eos(parser_.get())))
        return End();
    if (GMimeMessage* message = g_mime_parser_construct_message(parser_.get(), nullptr)) {
        message_.reset(message);
        if (archive_)
            lastMarker_ = g_mime_parser_get_mbox_marker_offset(parser_.get());
        else
            draining_ = true;
        return Item::Message;
    }
    return Recover();
}

MailArchive::Item MailArchive::End() {
    finished_ = true;
    // GMime takes a failed read for the end of the file: tell them apart.
    if (g_mime_stream_eos(stream_.get()))
        return Item::End;
    char byte;
    // The stream stopped short of its end, so a one-byte read at its position shows the cause:
    // that read's errno, or EIO when it does not fail.
    const ssize_t got = ::pread(fd_, &byte, 1, g_mime_stream_tell(stream_.get()));
    return Fail(got < 0 ? errno : EIO);
}

MailArchive::Item MailArchive::Fail(int error) {
    finished_ = true;
    error_ = error;
    return Item::Failed;
}

MailArchive::Item MailArchive::Recover() {
    if (!archive_) {
        // Not a message at all: the whole file is its text.
        finished_ = true;
        // A size of -1 cast to size_t reads to the end of the file.
        if (!ReadAt(0, static_cast<std::size_t>(-1), unparsed_))
            return Fail(errno);
        return Item::Unparsed;
    }
    const std::int64_t marker = g_mime_parser_get_mbox_marker_offset(parser_.get());
    if (marker <= lastMarker_)
        return End(); // no further "From " line was found
    lastMarker_ = marker;
    // The "From " line is not shown; the rest, up to the next one, is the damaged message.
    std::int64_t textStart = 0;
    std::int64_t next = 0;
    // The search for an LF from marker + 1 skips the "From " line itself. The second search finds
    // the next "From " line, or the end of the file.
    if (!FindLineStart(marker + 1, false, textStart) || !FindLineStart(textStart, true, next))
        return Fail(errno);
    if (!ReadAt(textStart, static_cast<std::size_t>(next - textStart), unparsed_))
        return Fail(errno);
    // A byte at `next` means a further "From " line, where parsing starts again.
    if (!MoreAt(next))
        finished_ = true;
    else
        StartParser(next);
    return Item::Unparsed;
}

bool MailArchive::ReadAt(std::int64_t offset, std::size_t size, std::string& into) {
    into.clear();
    std::string block(kBlock, '\0');
    while (into.size() < size) {
        const std::size_t want = std::min(kBlock, size - into.size());
        ssize_t got = ::pread(fd_, block.data(), want, static_cast<off_t>(offset));
        // A read interrupted by a signal is retried at the same offset.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // The end of the file ends the loop early, so the result holds fewer than `size` bytes and
        // still counts as success.
        if (got == 0)
            break;
        into.append(block.data(), static_cast<std::size_t>(got));
        offset += got;
    }
    return true;
}

bool MailArchive::FindLineStart(std::int64_t from, bool fromLine, std::int64_t& found) {
    // A line starts after an LF; `from` itself counts as a line start for a "From " line.
    std::string window = fromLine ? "\n" : "";
    // For a "From " search the window starts with an LF that stands for the byte at from - 1. For
    // example, with from = 100 and a block starting "From x", the match is at 0 and windowStart is
    // 99, so found is 100.
    std::int64_t windowStart = fromLine ? from - 1 : from;
    std::int64_t position = from;
    std::string block;
    const std::string_view wanted = fromLine ? "\nFrom " : "\n";
    for (;;) {
        if (!ReadAt(position, kBlock, block))
            return false;
        if (block.empty()) {
            found = position; // the end of the file
            return true;
        }
        window += block;
        position += static_cast<std::int64_t>(block.size());
        const std::size_t hit = window.find(wanted);
        if (hit != std::string::npos) {
            // The + 1 steps past the LF to the line's first byte.
            found = windowStart + static_cast<std::int64_t>(hit) + 1;
            return true;
        }
        // The last wanted.size() - 1 bytes are kept (4 for "\nFrom ", none for "\n"), so a match
        // that straddles two blocks is still found.
        const std::size_t keep = std::min(window.size(), wanted.size() - 1);
        windowStart += static_cast<std::int64_t>(window.size() - keep);
        window.erase(0, window.size() - keep);
    }
}

bool MailArchive::MoreAt(std::int64_t offset) {
    char byte;
    return ::pread(fd_, &byte, 1, static_cast<off_t>(offset)) == 1;
}

} // namespace quorvane::sources
