#pragma once

#include "engine/files/scratch_file.h"
#include "engine/interfaces/conversion_settings.h"
#include "engine/interfaces/text_source.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::archive {

using engine::MessageInfo;
using engine::PageEncoding;
using engine::ScratchFile;

// The messages of a split mail archive, one a child page, ordered into threads by their
// In-Reply-To and References headers for the thread page.
//
// A message's parent is the nearest of its In-Reply-To and References (newest first) that is a
// message met before it; failing that, its direct parent (In-Reply-To, else the newest
// reference) when that message comes later in the archive. A message without a parent starts a
// thread. Threads are in the order of their first messages, replies under their parent in the
// order met. Broken headers that make messages each other's replies give a thread starting at
// the first of them met.
//
// Archives hold a million messages, so a message costs a few dozen bytes of memory: ids are
// kept as hashes (the References list is not kept), and the subject, sender and date, cut to a
// sensible length, wait in a temporary file until the page is written. Nothing is recursive, so
// no depth of thread overflows the stack.
class MessageThreads {
public:
    // A message as the thread page shows it; texts in the page's encoding, not escaped.
    struct Message {
        std::string_view subject;
        std::string_view from;
        std::string_view date;
        std::uint64_t page; // the number of its child page
    };

    // `encoding`: the encoding of the texts, so that cutting them never splits a character.
    explicit MessageThreads(PageEncoding encoding) : encoding_(encoding) {}

    // Adds the message of the child page numbered `page`; `message` nullptr when the text gave
    // none (the page then starts a thread of its own, with empty texts).
    void Add(const MessageInfo* message, std::uint64_t page);

    [[nodiscard]] std::size_t Size() const { return messages_.size(); }
    [[nodiscard]] bool Empty() const { return messages_.empty(); }
    void Clear();

    // Calls `visit` for every message in thread order, with its depth: 0 for the first message
    // of a thread, 1 for a reply to it, and so on. The texts are valid during the call.
    void ForEach(const std::function<void(const Message&, std::size_t depth)>& visit) const;

    // 0, or the errno value of a failure to keep the texts or read them back (a full disk for
    // temporary files): the messages are then visited with empty texts.
    [[nodiscard]] int Error() const { return error_; }

private:
    // The first message of each id, by the id's key: open addressing in two arrays, twelve
    // bytes a slot, where a standard map spends a node of forty on each message.
    class FirstById {
    public:
        // Keeps `index` for `key` unless the key has a message already.
        void Add(std::uint64_t key, std::uint32_t index);
        // The first message of `key`, or kNone.
        [[nodiscard]] std::uint32_t Find(std::uint64_t key) const;
        void Clear();

    private:
        void Grow();
        std::vector<std::uint64_t> keys_; // 0: a free slot
        std::vector<std::uint32_t> indices_;
        std::size_t count_ = 0;
    };

    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    struct Entry {
        // 0; or an earlier message that is its parent, as its index + 1; or, while no earlier
        // message is, the key of its direct parent (keys have their top bit set).
        std::uint64_t link;
        std::uint64_t record; // where its page number and texts begin in texts_
    };

    [[nodiscard]] std::vector<std::uint32_t> Parents() const;

    PageEncoding encoding_;
    std::deque<Entry> messages_; // grows without moving what it holds
    FirstById byId_;
    ScratchFile texts_;
    std::string record_;
    mutable int error_ = 0;
};

} // namespace quorvane::archive
