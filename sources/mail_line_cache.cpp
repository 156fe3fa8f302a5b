/*
 * Stores the lines of one reading of a mail input in a temporary file and gives them out again.
 * Record drops any kept file and returns a Recorder, which appends message records and line
 * records through the File's write buffer. Finish flushes that buffer, and only when every write
 * has succeeded does it make the file and its Key the cache's kept reading. Replay then hands out
 * a ReplaySource that reads the records back with pread from the file's start, and it does so only
 * while the given Key equals the kept one.
 */
#include "sources/mail_line_cache.h"

#include "sources/guarded_read.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace quorvane::sources {
namespace {

// A record is a kind byte, a 4-byte length and the payload: a line, or the message the lines
// after it belong to.
constexpr char kLine = 'L';
constexpr char kMessage = 'M';
// One kind byte plus the 4-byte length.
constexpr std::size_t kRecordHead = 5;
constexpr std::size_t kWriteBlock = 256 * 1024;
constexpr std::size_t kReadBlock = 64 * 1024;

// Writes the lowest byte first, so 300 in 4 bytes is 0x2C 0x01 0x00 0x00.
void PutNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// On input too short for the number, empties the view and returns 0, so each later read from it
// also yields 0 or "" and none goes past the end.
std::uint64_t GetNumber(std::string_view& in, int bytes) {
    std::uint64_t value = 0;
    if (in.size() < static_cast<std::size_t>(bytes)) {
        in = {};
        return 0;
    }
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(static_cast<std::size_t>(bytes));
    return value;
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size(), 4);
    out += text;
}

// A length beyond what remains is cut to the rest by substr and min, so damaged input gives a
// short text, not an overrun.
std::string GetText(std::string_view& in) {
    const std::size_t size = GetNumber(in, 4);
    std::string text(in.substr(0, size));
    in.remove_prefix(std::min(size, in.size()));
    return text;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return folder && *folder ? folder : "/tmp";
}

} // namespace

// An unnamed temporary file, gone when the last reference to it is.
class MailLineCache::File {
public:
    static std::shared_ptr<File> Create() {
        const std::string folder = TemporaryFolder();
        // O_TMPFILE makes a file with no name. Where that fails, a named file is made and unlinked
        // at once, and the descriptor keeps it alive.
        int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::string pattern = folder + "/quorvane-mail-XXXXXX";
            fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd < 0)
                return nullptr;
            ::unlink(pattern.c_str());
        }
        return std::make_shared<File>(fd);
    }

    explicit File(int fd) : fd_(fd) {}
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void Append(std::string_view bytes) {
        // Writes are batched: nothing reaches the file until 256 KiB are pending or Flush is
        // called.
        pending_ += bytes;
        if (pending_.size() >= kWriteBlock)
            Flush();
    }

    // Writes what is pending; false once any write has failed.
    bool Flush() {
        std::string_view rest = pending_;
        while (!failed_ && !rest.empty()) {
            const ssize_t put = ::write(fd_, rest.data(), rest.size());
            if (put < 0 && errno == EINTR)
                continue;
            // A write of 0 counts as a failure so the loop cannot spin. failed_ never clears, so
            // later flushes write nothing and the pending bytes are dropped.
            failed_ = put <= 0;
            if (!failed_)
                rest.remove_prefix(static_cast<std::size_t>(put));
        }
        pending_.clear();
        return !failed_;
    }

    // Makes Finish's Flush return false, so this reading is never kept.
    void Fail() { failed_ = true; }
    int fd() const { return fd_; }

private:
    int fd_;
    bool failed_ = false;
    std::string pending_;
};

namespace {

// Gives the lines of a kept reading again, with the message each belongs to.
class ReplaySource final : public engine::TextSource {
public:
    explicit ReplaySource(std::shared_ptr<MailLineCache::File> file)
        : file_(std::move(file)), buffer_(kReadBlock) {}

    bool Next(std::string_view& line) override {
        return ReadGuarded(error_, [&] { return NextLine(line); });
    }
    int Error() const override { return error_; }
    const engine::MessageInfo* Message() const override { return started_ ? &info_ : nullptr; }

private:
    bool NextLine(std::string_view& line) {
        // Message records only update info_ and are passed over. The loop returns at the first
        // line record, or false when not even a record head remains.
        for (;;) {
            if (!Have(kRecordHead))
                return false;
            std::string_view head(buffer_.data() + pos_, kRecordHead);
            const char kind = head[0];
            head.remove_prefix(1);
            const std::size_t size = GetNumber(head, 4);
            if (!Have(kRecordHead + size)) {
                error_ = error_ != 0 ? error_ : EIO; // cut short: the file was damaged
                return false;
            }
            // Points into buffer_, so the line handed out is valid only until the next call, when
            // Have may move or grow the buffer.
            std::string_view payload(buffer_.data() + pos_ + kRecordHead, size);
            pos_ += kRecordHead + size;
            if (kind == kLine) {
                line = payload;
                return true;
            }
            ReadInfo(payload);
        }
    }

    // Reads the fields in the order AddMessage writes them.
    void ReadInfo(std::string_view payload) {
        info_.number = GetNumber(payload, 8);
        info_.messageId = GetText(payload);
        info_.inReplyTo = GetText(payload);
        info_.subject = GetText(payload);
        info_.from = GetText(payload);
        info_.date = GetText(payload);
        info_.references.resize(GetNumber(payload, 4));
        for (std::string& id : info_.references)
            id = GetText(payload);
        started_ = true;
    }

    // True when `size` bytes from pos_ are in the buffer; reads more as needed. False at the
    // end of the file or on a read error (error_ then set).
    bool Have(std::size_t size) {
        if (end_ - pos_ >= size)
            return true;
        // Moves the unread bytes to the front. For example, with pos_ 60000, end_ 65536 and size
        // 10000, 5536 bytes move and reads go on until end_ reaches 10000. A record larger than
        // the buffer grows it.
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        if (buffer_.size() < size)
            buffer_.resize(size);
        while (end_ < size) {
            // pread at offset_ fills as much of the buffer as it can, and it does not depend on
            // the descriptor's file position.
            const ssize_t got = ::pread(file_->fd(), buffer_.data() + end_, buffer_.size() - end_,
                                        static_cast<off_t>(offset_));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                error_ = errno;
            // A return of 0 is the end of the file: false with error_ left at 0.
            if (got <= 0)
                return false;
            end_ += static_cast<std::size_t>(got);
            offset_ += static_cast<std::uint64_t>(got);
        }
        return true;
    }

    std::shared_ptr<MailLineCache::File> file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    // The file offset of the byte after end_.
    std::uint64_t offset_ = 0;
    engine::MessageInfo info_;
    // Message() gives nullptr until the first message record is read.
    bool started_ = false;
    int error_ = 0;
};

} // namespace

MailLineCache::Recorder::Recorder(MailLineCache& cache, const Key& key, std::shared_ptr<File> file)
    : cache_(cache), key_(key), file_(std::move(file)) {}

// record_ is built before the head because the head carries its length.
void MailLineCache::Recorder::AddMessage(const engine::MessageInfo& info) {
    record_.clear();
    PutNumber(record_, info.number, 8);
    for (const std::string* text :
         {&info.messageId, &info.inReplyTo, &info.subject, &info.from, &info.date})
        PutText(record_, *text);
    PutNumber(record_, info.references.size(), 4);
    for (const std::string& id : info.references)
        PutText(record_, id);
    std::string head(1, kMessage);
    PutNumber(head, record_.size(), 4);
    file_->Append(head);
    file_->Append(record_);
}

void MailLineCache::Recorder::AddLine(std::string_view line) {
    // The length field holds 4 bytes.
    if (line.size() > 0xFFFFFFFFu) {
        file_->Fail(); // beyond what a record holds: this reading is not kept
        return;
    }
    // Only the kind is set here; the rest are zero and then filled with the length, lowest byte
    // first, as PutNumber writes it.
    char head[kRecordHead] = {kLine};
    for (int i = 0; i < 4; ++i)
        head[1 + i] = static_cast<char>((line.size() >> (8 * i)) & 0xFF);
    file_->Append(std::string_view(head, sizeof head));
    file_->Append(line);
}

void MailLineCache::Recorder::Finish() {
    // A failed write leaves nothing kept, because Record already dropped the previous file.
    if (!file_->Flush())
        return;
    cache_.key_ = key_;
    cache_.kept_ = file_;
}

MailLineCache::MailLineCache() = default;
MailLineCache::~MailLineCache() = default;

std::unique_ptr<MailLineCache::Recorder> MailLineCache::Record(const Key& key) {
    // This also means a recording that never reaches Finish leaves nothing to replay.
    kept_.reset(); // a replay in progress keeps its own reference
    std::shared_ptr<File> file = File::Create();
    if (!file)
        return nullptr;
    return std::make_unique<Recorder>(*this, key, std::move(file));
}

std::unique_ptr<engine::TextSource> MailLineCache::Replay(const Key& key) {
    if (!kept_ || !(key_ == key))
        return nullptr;
    // The source shares the file, so it stays open even after a later Record drops kept_.
    return std::make_unique<ReplaySource>(kept_);
}

} // namespace quorvane::sources
