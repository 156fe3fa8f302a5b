/*
 * Presents mail inputs as one stream of text items. Open checks every input. For date order,
 * PlaceByDate scans them all into order_ sorted by Date; otherwise a MailScanner walks the inputs
 * in turn. Next drives NextItem, which hands out the entries of the decoded message in message_
 * one per call and calls LoadNext when they run out. LoadNext gets each span from NextSpan and
 * decodes it here with decoder_, or, with a pool, through LoadAhead and FillAhead, which keep a
 * bounded queue of jobs in ahead_ in the same order. Repeats drops messages whose Message-ID and
 * bytes match one already given, and their count is told once at the end.
 */
#include "sources/mail_text_source.h"

#include "sources/guarded_read.h"
#include "sources/mail_date.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <new>

namespace quorvane::sources {
namespace {

// Packing of Placed::input: bit 31 marks a readable date, the kind sits from bit 29 up, and the
// low 29 bits hold the input index; e.g. input 3, readable, kind value 1 packs to 0xA0000003.
constexpr std::uint32_t kReadableDate = 0x80000000u;
constexpr int kKindShift = 29;
constexpr std::uint32_t kInputBits = (1u << kKindShift) - 1;

// A message longer than this may hold a text part that is read a line at a time as the run
// asks for it (StreamedText, for parts of more than 4 MiB) rather than decoded whole. Such a
// message is decoded on the run's own thread when its turn comes, as without threads, so that
// memory holds at most one of them and the pool only messages that are decoded whole.
constexpr std::int64_t kDecodedHereAbove = 4 * 1024 * 1024;
// What may wait decoded (or being decoded) ahead of the message in hand: enough messages to
// keep every thread busy while the run writes, and no more bytes of the inputs than this,
// whatever the number of threads.
constexpr std::size_t kMessagesAheadPerThread = 16;
constexpr std::size_t kLeastMessagesAhead = 32;
constexpr std::size_t kMostMessagesAhead = 256;
constexpr std::int64_t kBytesAhead = 16 * 1024 * 1024;

} // namespace

MailTextSource::MailTextSource(const std::vector<std::string>& paths,
                               const engine::TextOptions& options)
    : paths_(paths), options_(options), decoder_(options) {
    const unsigned threads = DecodeThreads(options.decodeThreads);
    if (threads > 1) {
        // The pool's workers and this thread share the decoding.
        pool_ = std::make_unique<MessagePool>(options, threads);
        // Sixteen messages per thread, held between 32 and 256: 2 threads give 32, 8 give 128, 32
        // give 256. With fewer than two threads pool_ stays empty and mostAhead_ 0, and LoadNext
        // decodes every message itself.
        mostAhead_ = std::clamp<std::size_t>(kMessagesAheadPerThread * threads, kLeastMessagesAhead,
                                             kMostMessagesAhead);
    }
}

MailTextSource::~MailTextSource() {
    // The workers may be decoding messages ahead: they stop before the messages go.
    pool_.reset();
}

std::unique_ptr<engine::TextSource> MailTextSource::Open(const std::vector<std::string>& paths,
                                                         const engine::TextOptions& options,
                                                         int& error, std::size_t& failed) {
    // Plain new, since the constructor is private and std::make_unique cannot reach it.
    std::unique_ptr<MailTextSource> source(new MailTextSource(paths, options));
    // Every input is opened once now, so that one that cannot be read is told before anything
    // of the text is given.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::shared_ptr<MailInput> input = MailInput::Open(paths[i], i, error);
        if (!input) {
            failed = i;
            return nullptr;
        }
        // Only the first input is kept, for the scanner in archive order; later inputs are opened
        // again by OpenInput when their turn comes.
        if (i == 0)
            source->input_ = std::move(input);
    }
    // PlaceByDate opens and scans every input again and sets placed_, so no scanner_ is made
    // below; a failure there reports the failing input's index.
    if (options.order != engine::MessageOrder::Archive && !source->PlaceByDate(error, failed))
        return nullptr;
    // With no paths input_ is null, no scanner is made and NextSpan finds nothing, so the text is
    // empty.
    if (source->input_ && !source->placed_)
        source->scanner_ =
            std::make_unique<MailScanner>(source->input_->fd(), source->input_->size());
    return source;
}

// Each input is opened, scanned and dropped before the next; on failure count holds the messages
// counted so far and an allocation failure becomes ENOMEM with that input's index.
bool MailTextSource::Count(const std::vector<std::string>& paths, std::int64_t& count, int& error,
                           std::size_t& failed) {
    count = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            std::shared_ptr<MailInput> input = MailInput::Open(paths[i], i, error);
            if (!input) {
                failed = i;
                return false;
            }
            MailScanner scanner(input->fd(), input->size());
            MessageSpan span;
            while (scanner.Next(span))
                ++count;
            if (scanner.Error() != 0) {
                error = scanner.Error();
                failed = i;
                return false;
            }
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
            failed = i;
            return false;
        }
    }
    return true;
}

bool MailTextSource::PlaceByDate(int& error, std::size_t& failed) {
    placed_ = true;
    crOnly_.assign(paths_.size(), false);
    std::string date;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        std::shared_ptr<MailInput> input = MailInput::Open(paths_[i], i, error);
        if (!input) {
            failed = i;
            return false;
        }
        MailScanner scanner(input->fd(), input->size());
        MessageSpan span;
        // With &date the scanner also gives each message's Date header text, which ReadMailDate
        // turns into a time and whether it could be read.
        while (scanner.Next(span, &date)) {
            const MailDate read = ReadMailDate(date);
            Placed placed;
            placed.start = span.start;
            placed.end = span.end;
            placed.time = read.time;
            placed.input = static_cast<std::uint32_t>(i) | (read.readable ? kReadableDate : 0) |
                           static_cast<std::uint32_t>(span.kind) << kKindShift;
            // sequence is the message's place in scanning order across all inputs; it breaks ties
            // so that equal dates and unreadable ones keep archive order, std::sort not being
            // stable.
            placed.sequence = static_cast<std::uint32_t>(order_.size());
            order_.push_back(placed);
        }
        if (scanner.Error() != 0) {
            error = scanner.Error();
            failed = i;
            return false;
        }
        // Kept per input because NextSpan later reopens inputs without their scanners and needs to
        // know how their lines end.
        crOnly_[i] = scanner.CrOnly();
    }
    const bool newestFirst = options_.order == engine::MessageOrder::DateDescending;
    // Example: dates 10, none, 5, 10 with sequences 0 to 3 sort ascending as 5(2), 10(0), 10(3),
    // none(1), and descending as 10(0), 10(3), 5(2), none(1).
    std::sort(order_.begin(), order_.end(), [newestFirst](const Placed& a, const Placed& b) {
        const bool aDated = (a.input & kReadableDate) != 0;
        const bool bDated = (b.input & kReadableDate) != 0;
        if (aDated != bDated)
            return aDated; // messages without a readable date last
        if (aDated && a.time != b.time)
            return newestFirst ? a.time > b.time : a.time < b.time;
        return a.sequence < b.sequence;
    });
    return true;
}

const engine::MessageInfo* MailTextSource::Message() const {
    // started_ is false between messages and after the end, so callers get null then;
    // infos.front() is always the message's own info, as Decode adds it first.
    return started_ ? &message_->infos.front() : nullptr;
}

const engine::MessageInfo* MailTextSource::Forwarded() const {
    // Valid only while the item in hand is ForwardBegin; forwarded_ points into the message in
    // hand and changes with it.
    return item_ == engine::TextItem::ForwardBegin ? forwarded_ : nullptr;
}

const engine::AttachmentInfo* MailTextSource::Attachment() const {
    return item_ == engine::TextItem::Attachment && attachment_ ? &attachment_->info : nullptr;
}

bool MailTextSource::ReadAttachment(const std::function<bool(std::string_view)>& take) {
    // Nothing is read once the source has an error; a read error or ENOMEM from the decoder is
    // kept in error_, which Error() reports.
    if (item_ != engine::TextItem::Attachment || !attachment_ || error_ != 0)
        return false;
    int error = 0;
    bool read = false;
    try {
        read = decoder_.ReadAttachment(attachment_->part.get(), take, error);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    if (error != 0)
        error_ = error;
    return read && error == 0;
}

bool MailTextSource::Next(std::string_view& line) {
    return ReadGuarded(error_, [&] { return NextItem(line); });
}

// Each call yields one item. A Line entry yields its lines one per call, moving linePos_ on; any
// other entry yields one item and moves to the next. When the entries run out the next message is
// loaded, whose first entry is its Message item.
bool MailTextSource::NextItem(std::string_view& line) {
    line = {};
    for (;;) {
        if (started_ && entry_ < message_->entries.size()) {
            const MessageEntry& entry = message_->entries[entry_];
            item_ = entry.kind;
            switch (entry.kind) {
            case engine::TextItem::Line: {
                // A streamed entry decodes its text part line by line; at its end the loop goes on
                // to the next entry without yielding anything for it.
                if (entry.streamed) {
                    int error = 0;
                    if (decoder_.NextStreamedLine(*message_->streams[entry.index], line, error))
                        return true;
                    if (error != 0) {
                        error_ = error;
                        return false;
                    }
                    ++entry_;
                    continue;
                }
                // The code takes each Line entry's text to end with '\n'. Example: text "ab\ncd\n"
                // with begin 0, end 6: the first call gives "ab" and linePos_ 3; the second gives
                // "cd", and since 6 >= 6 moves on.
                const std::size_t start = entry.begin + linePos_;
                const std::size_t stop = message_->text.find('\n', start);
                line = std::string_view(message_->text).substr(start, stop - start);
                linePos_ = stop + 1 - entry.begin;
                if (stop + 1 >= entry.end) {
                    ++entry_;
                    linePos_ = 0;
                }
                return true;
            }
            case engine::TextItem::Notice:
                // A Notice is given whole as one line.
                line = std::string_view(message_->text).substr(entry.begin, entry.end - entry.begin);
                break;
            case engine::TextItem::ForwardBegin:
                forwarded_ = &message_->infos[entry.index];
                break;
            case engine::TextItem::Attachment:
                attachment_ = &message_->attachments[entry.index];
                break;
            case engine::TextItem::Message:
            case engine::TextItem::ForwardEnd:
            case engine::TextItem::Warning:
                break;
            }
            ++entry_;
            return true;
        }
        if (!LoadNext()) {
            // After the last message a single Warning tells how many repeats were left out;
            // repeatsTold_ makes it come once, and none comes after an error or with no repeats.
            if (error_ != 0 || repeats_ == 0 || repeatsTold_)
                return false;
            repeatsTold_ = true;
            // Held in warning_, a member, so the view given in `line` stays valid after return.
            warning_ = "Message-ID も内容も同じメッセージ " + std::to_string(repeats_) +
                       " 通は、一度だけ表示しました";
            item_ = engine::TextItem::Warning;
            line = warning_;
            return true;
        }
    }
}

bool MailTextSource::OpenInput(std::size_t index, std::shared_ptr<MailInput>& input, int& error) {
    // An input already holding this index is reused; otherwise it is replaced by a fresh open, and
    // on failure it becomes null with `error` set.
    if (input && input->index() == index)
        return true;
    input = MailInput::Open(paths_[index], index, error);
    return input != nullptr;
}

bool MailTextSource::NextSpan(std::shared_ptr<MailInput>& input, MessageSpan& span, bool& crOnly,
                              int& error) {
    if (placed_) {
        if (nextPlaced_ >= order_.size())
            return false;
        const Placed& placed = order_[nextPlaced_++];
        // Up to eight recently used inputs stay open in open_, the oldest dropped first, so
        // messages in date order alternating between a few inputs do not reopen them each time.
        const std::size_t index = placed.input & kInputBits;
        // Messages in date order come from inputs in turn: the last few stay open.
        constexpr std::size_t kKeptOpen = 8;
        const auto kept = std::find_if(open_.begin(), open_.end(),
                                       [&](const auto& open) { return open->index() == index; });
        if (kept != open_.end()) {
            input = *kept;
        } else {
            if (!OpenInput(index, input, error))
                return false;
            if (open_.size() == kKeptOpen)
                open_.erase(open_.begin());
            open_.push_back(input);
        }
        crOnly = crOnly_[index];
        // The kind is what lies from bit 29 up once the date bit is masked off.
        span = {placed.start, placed.end,
                static_cast<SpanKind>((placed.input & ~kReadableDate) >> kKindShift)};
        return true;
    }
    // In archive order an input whose scanner ends without error is dropped and the next opened;
    // an input holding no messages is passed over by the same loop.
    while (input_) {
        if (scanner_->Next(span)) {
            crOnly = scanner_->CrOnly();
            input = input_;
            return true;
        }
        if (scanner_->Error() != 0) {
            error = scanner_->Error();
            return false;
        }
        scanner_.reset();
        input_.reset();
        if (++inputIndex_ >= paths_.size())
            return false;
        if (!OpenInput(inputIndex_, input_, error))
            return false;
        scanner_ = std::make_unique<MailScanner>(input_->fd(), input_->size());
    }
    return false;
}

bool MailTextSource::LoadNext() {
    for (;;) {
        // Item state is reset first, and the previous pool job given back, since message_ may
        // still point into it.
        forwarded_ = nullptr;
        attachment_ = nullptr;
        entry_ = 0;
        linePos_ = 0;
        started_ = false;
        if (current_) {
            pool_->Release(*current_);
            current_ = nullptr;
        }
        // message_ points at here_ unless LoadAhead repoints it at a job's message.
        message_ = &here_;
        if (pool_) {
            if (!LoadAhead())
                return false;
        } else {
            MessageSpan span;
            bool crOnly = false;
            int error = 0;
            if (!NextSpan(loadedInput_, span, crOnly, error)) {
                error_ = error;
                return false;
            }
            loadedSpan_ = span;
            // Set before Decode, which reads the input's crOnly() to outline the message.
            loadedInput_->SetCrOnly(crOnly);
            if (!decoder_.Decode(loadedInput_, span, here_, error)) {
                error_ = error;
                return false;
            }
        }
        // A repeat is found only after decoding, since the Message-ID comes from the decoded
        // headers; repeats take no number.
        if (Repeats(*loadedInput_, loadedSpan_)) {
            ++repeats_;
            continue;
        }
        message_->infos.front().number = ++number_;
        started_ = true;
        return true;
    }
}

// Only spans of kind Message with a Message-ID are checked. Messages are grouped by the ID's hash;
// a match needs the same byte length and the same bytes, so a hash collision or a reused ID with
// other content is still shown. Each message shown is remembered.
bool MailTextSource::Repeats(const MailInput& input, const MessageSpan& span) {
    const std::string& id = message_->infos.front().messageId;
    if (id.empty() || span.kind != SpanKind::Message)
        return false;
    const std::uint64_t key = std::hash<std::string>()(id);
    const auto [first, last] = given_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        const Given& given = it->second;
        if (given.span.end - given.span.start == span.end - span.start &&
            SameBytes(input, span, given.input, given.span))
            return true;
    }
    given_.emplace(key, Given{static_cast<std::uint32_t>(input.index()), span});
    return false;
}

// Compares in 64 KiB blocks read with pread, opening the other input by path only when it is not
// this one. A 150 KiB message is read as 64, 64 and 22 KiB; a failed or short read on either side
// ends the compare as not the same.
bool MailTextSource::SameBytes(const MailInput& aInput, const MessageSpan& a, std::size_t bInput,
                               const MessageSpan& b) {
    int bFd = aInput.fd();
    int opened = -1;
    if (bInput != aInput.index()) {
        opened = ::open(paths_[bInput].c_str(), O_RDONLY | O_CLOEXEC);
        if (opened < 0)
            return false; // not known to be the same: shown
        bFd = opened;
    }
    constexpr std::size_t kBlock = 64 * 1024;
    std::string aBytes(kBlock, '\0');
    std::string bBytes(kBlock, '\0');
    bool same = true;
    for (std::int64_t done = 0; same && done < a.end - a.start;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::int64_t>(kBlock, a.end - a.start - done));
        const ssize_t aGot = ::pread(aInput.fd(), aBytes.data(), want, a.start + done);
        const ssize_t bGot = ::pread(bFd, bBytes.data(), want, b.start + done);
        same = aGot > 0 && aGot == bGot &&
               std::memcmp(aBytes.data(), bBytes.data(), static_cast<std::size_t>(aGot)) == 0;
        done += aGot;
    }
    if (opened >= 0)
        ::close(opened);
    return same;
}

// Takes the front of ahead_, removing its bytes from aheadBytes_ only if the pool had it, and tops
// up again before waiting so the workers go on. An error entry ends the text; an entry without a
// job is decoded here; otherwise Wait blocks until the job is done.
bool MailTextSource::LoadAhead() {
    FillAhead();
    if (ahead_.empty())
        return false;
    Ahead next = std::move(ahead_.front());
    ahead_.pop_front();
    loadedInput_ = next.input;
    loadedSpan_ = next.span;
    if (next.job)
        aheadBytes_ -= next.span.end - next.span.start;
    // Room for more, for the workers to go on with while this one is waited for.
    FillAhead();
    if (next.error != 0) {
        error_ = next.error;
        return false;
    }
    if (!next.job) {
        next.input->SetCrOnly(next.crOnly);
        int error = 0;
        if (!decoder_.Decode(next.input, next.span, here_, error)) {
            error_ = error;
            return false;
        }
        return true;
    }
    MessagePool::Job& job = *next.job;
    pool_->Wait(job, decoder_);
    // Set before any rethrow or error return, so the next LoadNext still releases the job.
    current_ = &job;
    if (job.thrown)
        std::rethrow_exception(job.thrown);
    if (job.error != 0) {
        error_ = job.error;
        return false;
    }
    message_ = &job.message;
    return true;
}

void MailTextSource::FillAhead() {
    // Topped up a batch at a time, so that the workers are woken once for several messages.
    const bool room = ahead_.size() + mostAhead_ / 4 <= mostAhead_ ||
                      aheadBytes_ + kBytesAhead / 4 <= kBytesAhead;
    if (scanEnded_ || !room)
        return;
    submitting_.clear();
    // aheadBytes_ is checked before adding, so the bytes ahead can pass kBytesAhead by up to one
    // message of 4 MiB.
    while (!scanEnded_ && ahead_.size() < mostAhead_ && aheadBytes_ < kBytesAhead) {
        Ahead next;
        int error = 0;
        if (!NextSpan(next.input, next.span, next.crOnly, error)) {
            // An error is queued as an entry of its own, so it ends the text only after the
            // messages found before it.
            scanEnded_ = true;
            if (error != 0) {
                next.input.reset();
                next.error = error;
                ahead_.push_back(std::move(next));
            }
            break;
        }
        const std::int64_t length = next.span.end - next.span.start;
        // Longer messages get no job and count nothing toward aheadBytes_; LoadAhead decodes them
        // here when they reach the front.
        if (length <= kDecodedHereAbove) {
            MessagePool::Job& job = pool_->NewJob();
            job.input = next.input;
            job.span = next.span;
            job.crOnly = next.crOnly;
            next.job = &job;
            submitting_.push_back(&job);
            aheadBytes_ += length;
        }
        ahead_.push_back(std::move(next));
    }
    if (!poolUsed_ && scanEnded_ && ahead_.size() == 1 && ahead_.front().job) {
        // A lone message (a saved .eml): nothing to decode beside it, so no thread is started.
        pool_->Release(*ahead_.front().job);
        // Without a job, LoadAhead decodes the lone message on this thread.
        ahead_.front().job = nullptr;
        aheadBytes_ = 0;
        return;
    }
    // The jobs found in this fill go to the pool as one batch.
    if (!submitting_.empty()) {
        poolUsed_ = true;
        pool_->Submit(submitting_);
    }
}

} // namespace quorvane::sources
