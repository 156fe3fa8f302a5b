#pragma once

#include "engine/interfaces/text_source.h"
#include "sources/decoded_message.h"
#include "sources/mail_input.h"
#include "sources/mail_scanner.h"
#include "sources/message_decoder.h"
#include "sources/message_pool.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::sources {

// Mail inputs (mbox archives and single messages) given as one mail text: for every message, a
// Message item, its body's lines, its attachments and forwarded messages where they stand, and
// notices of what cannot be shown (see engine::TextSource). Messages come in the order of the
// inputs and of the archives, or by their Date headers: for that the inputs are scanned first
// (MailScanner reads each Date header as it finds the messages), and each message is then read
// where it lies. Only the message in hand is held in memory; or, with decoding threads
// (TextOptions::decodeThreads), also a bounded number of messages decoded ahead of it, which
// are given in the same order, so that the text is the same whatever the threads.
class MailTextSource final : public engine::TextSource {
public:
    // Opens `paths` as one mail text. Returns nullptr and sets `error`, and `failed` to the
    // index of the input, when one cannot be opened (or, for ordering by date, read).
    [[nodiscard]] static std::unique_ptr<engine::TextSource>
    Open(const std::vector<std::string>& paths, const engine::TextOptions& options, int& error,
         std::size_t& failed);

    // Counts the messages of `paths` by scanning them, without decoding any.
    [[nodiscard]] static bool Count(const std::vector<std::string>& paths, std::int64_t& count,
                                    int& error, std::size_t& failed);

    ~MailTextSource() override;

    [[nodiscard]] bool Next(std::string_view& line) override;
    [[nodiscard]] int Error() const override { return error_; }
    [[nodiscard]] engine::TextItem Item() const override { return item_; }
    [[nodiscard]] const engine::MessageInfo* Message() const override;
    [[nodiscard]] const engine::MessageInfo* Forwarded() const override;
    [[nodiscard]] const engine::AttachmentInfo* Attachment() const override;
    [[nodiscard]] bool ReadAttachment(const std::function<bool(std::string_view)>& take) override;

private:
    // A message of the inputs, for reading them in another order than their own.
    struct Placed {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int64_t time = 0;
        std::uint32_t input = 0; // the top bit: the message has a readable date
        std::uint32_t sequence = 0;
    };

    // A message found ahead of the one in hand, when threads decode them.
    struct Ahead {
        std::shared_ptr<MailInput> input; // the input it is in, as this thread reads it
        MessageSpan span;
        bool crOnly = false;
        // Decoded by the pool; none: decoded on this thread when its turn comes.
        MessagePool::Job* job = nullptr;
        // Not a message: the text ends here, with this errno value (an input cannot be read).
        int error = 0;
    };

    MailTextSource(const std::vector<std::string>& paths, const engine::TextOptions& options);
    bool PlaceByDate(int& error, std::size_t& failed);
    bool NextItem(std::string_view& line);
    // Decodes the next message into message_; false at the end or on an error.
    bool LoadNext();
    // LoadNext with threads: takes the next message from those ahead, or decodes it.
    bool LoadAhead();
    // Finds messages ahead of the one in hand and gives them to the pool, as far as the bounds
    // on what waits allow.
    void FillAhead();
    // Where the next message is: its input, its span, how the input's lines end. Returns false
    // at the end of the inputs, or, with `error` set, when the next input cannot be read.
    bool NextSpan(std::shared_ptr<MailInput>& input, MessageSpan& span, bool& crOnly, int& error);
    bool OpenInput(std::size_t index, std::shared_ptr<MailInput>& input, int& error);

    std::vector<std::string> paths_;
    engine::TextOptions options_;
    MessageDecoder decoder_;

    // In the inputs' own order: the input in hand and its scanner.
    std::size_t inputIndex_ = 0;
    std::shared_ptr<MailInput> input_;
    std::unique_ptr<MailScanner> scanner_;
    // Ordered by date: the messages, and the next one.
    bool placed_ = false;
    std::vector<Placed> order_;
    std::vector<bool> crOnly_;
    std::vector<std::shared_ptr<MailInput>> open_; // the inputs read from last
    std::size_t nextPlaced_ = 0;

    DecodedMessage here_; // the message in hand when decoded on this thread
    DecodedMessage* message_ = &here_;
    MessagePool::Job* current_ = nullptr; // the pool's job whose message is in hand
    bool started_ = false;
    std::uint64_t number_ = 0;
    std::size_t entry_ = 0;
    std::size_t linePos_ = 0; // within the Line entry in hand
    engine::TextItem item_ = engine::TextItem::Line;
    const engine::MessageInfo* forwarded_ = nullptr;
    const MessageAttachment* attachment_ = nullptr;
    int error_ = 0;

    // With threads: the messages found ahead, in order, and their bytes that the pool decodes
    // or has decoded.
    std::deque<Ahead> ahead_;
    std::int64_t aheadBytes_ = 0;
    std::size_t mostAhead_ = 0;
    bool scanEnded_ = false;
    bool poolUsed_ = false;
    std::vector<MessagePool::Job*> submitting_;
    std::unique_ptr<MessagePool> pool_; // none: every message is decoded on this thread
};

} // namespace quorvane::sources
