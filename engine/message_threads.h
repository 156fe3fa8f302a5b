#pragma once

#include "engine/conversion_settings.h"
#include "engine/text_source.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvane::engine {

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
// Archives hold hundreds of thousands of messages, so a message costs a few hundred bytes: ids
// are kept as 64-bit hashes (the References list is not kept), the subject, sender and date are
// cut to a sensible length, and nothing is recursive, so no depth of thread overflows the
// stack.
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
    // of a thread, 1 for a reply to it, and so on.
    void ForEach(const std::function<void(const Message&, std::size_t depth)>& visit) const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    struct Entry {
        std::uint64_t directParent; // hash of the parent's id, while no earlier message is it
        std::uint64_t page;
        std::uint64_t text;         // where subject, sender and date begin in texts_
        std::uint32_t parent;       // an earlier message, or kNone
        std::uint16_t subjectSize;
        std::uint16_t fromSize;
        std::uint16_t dateSize;
    };

    void AddText(std::string_view text, std::size_t limit, std::uint16_t& size);
    [[nodiscard]] std::vector<std::uint32_t> Parents() const;

    PageEncoding encoding_;
    std::vector<Entry> messages_;
    std::string texts_;
    std::unordered_map<std::uint64_t, std::uint32_t> byId_; // the first message of each id
};

} // namespace quorvane::engine
