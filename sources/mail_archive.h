#pragma once

#include "sources/gmime_support.h"

#include <cstdint>
#include <string>

namespace quorvane::sources {

// A mail input read with GMime a message at a time, so that memory holds one message whatever
// the size of the file: an mbox archive when the file's first line is a "From " line, a single
// message (a saved .eml) otherwise.
//
// GMime gives up on a stretch it cannot read as a message (an archive message whose first line
// is no header, a single "message" that is plain text). Such a stretch is handed out as
// unparsed bytes, up to the next "From " line, and reading goes on after it.
class MailArchive {
public:
    enum class Item { Message, Unparsed, End, Failed };

    MailArchive() = default;
    ~MailArchive();
    MailArchive(const MailArchive&) = delete;
    MailArchive& operator=(const MailArchive&) = delete;

    // Returns false and sets `error` to an errno value when the file cannot be opened.
    [[nodiscard]] bool Open(const std::string& path, int& error);

    [[nodiscard]] bool IsArchive() const { return archive_; }

    // The next item: Message (then message() holds it until the next call), Unparsed (then
    // unparsed() holds its bytes), End, or Failed (then Error() tells why).
    [[nodiscard]] Item Next();
    [[nodiscard]] GMimeMessage* message() const { return message_.get(); }
    [[nodiscard]] const std::string& unparsed() const { return unparsed_; }
    [[nodiscard]] int Error() const { return error_; }

private:
    void StartParser(std::int64_t offset);
    Item Recover();
    Item End();
    Item Fail(int error);
    // Reads up to `size` bytes at `offset` (fewer at the end of the file); false on an error,
    // with errno set.
    bool ReadAt(std::int64_t offset, std::size_t size, std::string& into);
    // Finds the first line at or after `from` (a line start): any line, or with `fromLine`
    // only a "From " line. Sets `found` to the end of the file when there is none.
    bool FindLineStart(std::int64_t from, bool fromLine, std::int64_t& found);
    bool MoreAt(std::int64_t offset);

    int fd_ = -1;
    bool archive_ = false;
    bool draining_ = false; // a single message has been read
    bool finished_ = false;
    int error_ = 0;
    std::int64_t lastMarker_ = -1; // where the From line of the last message read starts
    GObjectPtr<GMimeStream> file_;
    GObjectPtr<GMimeStream> stream_; // the part of the file the parser reads
    GObjectPtr<GMimeParser> parser_;
    GObjectPtr<GMimeMessage> message_;
    std::string unparsed_;
};

} // namespace quorvane::sources
