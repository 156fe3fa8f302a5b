#include "engine/message_threads.h"

#include "engine/cp932.h"

#include <algorithm>

namespace quorvane::engine {
namespace {

// Longer texts are cut: a subject that fills a screen says no more in a list of threads.
constexpr std::size_t kSubjectLimit = 512;
constexpr std::size_t kFromLimit = 256;
constexpr std::size_t kDateLimit = 128;

// FNV-1a, then mixed, so that ids alike but for their last characters spread over the table.
// Never 0, which stands for "no id". Two ids of one archive sharing a hash would join threads
// wrongly; with 64 bits, even a million messages make that about one chance in ten million.
std::uint64_t IdHash(std::string_view id) {
    if (id.empty())
        return 0;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    hash ^= hash >> 31;
    hash *= 0x7fb5d329728ea185ULL;
    hash ^= hash >> 27;
    return hash == 0 ? 1 : hash;
}

std::size_t Utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    std::size_t size = limit;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return size;
}

} // namespace

void MessageThreads::AddText(std::string_view text, std::size_t limit, std::uint16_t& size) {
    std::size_t kept = encoding_ == PageEncoding::Utf8 ? Utf8Prefix(text, limit)
                                                       : Cp932Prefix(text, limit);
    texts_.append(text.substr(0, kept));
    size = static_cast<std::uint16_t>(kept);
}

void MessageThreads::Add(const MessageInfo* message, std::uint64_t page) {
    const auto index = static_cast<std::uint32_t>(messages_.size());
    Entry entry{};
    entry.page = page;
    entry.text = texts_.size();
    entry.parent = kNone;
    if (message) {
        const std::uint64_t id = IdHash(message->messageId);
        // The nearest ancestor already met: the direct parent may be missing from the archive
        // while an older message of the thread is there.
        auto earlier = [&](std::string_view candidate) {
            std::uint64_t hash = IdHash(candidate);
            if (hash == 0 || hash == id)
                return false;
            auto found = byId_.find(hash);
            if (found == byId_.end())
                return false;
            entry.parent = found->second;
            return true;
        };
        if (!earlier(message->inReplyTo)) {
            for (auto it = message->references.rbegin(); it != message->references.rend(); ++it)
                if (earlier(*it))
                    break;
        }
        if (entry.parent == kNone) {
            std::uint64_t direct = IdHash(!message->inReplyTo.empty() ? message->inReplyTo
                                          : message->references.empty()
                                              ? std::string_view()
                                              : std::string_view(message->references.back()));
            entry.directParent = direct == id ? 0 : direct;
        }
        AddText(message->subject, kSubjectLimit, entry.subjectSize);
        AddText(message->from, kFromLimit, entry.fromSize);
        AddText(message->date, kDateLimit, entry.dateSize);
        if (id != 0)
            byId_.emplace(id, index);
    }
    messages_.push_back(entry);
}

void MessageThreads::Clear() {
    messages_.clear();
    texts_.clear();
    byId_.clear();
}

std::vector<std::uint32_t> MessageThreads::Parents() const {
    const std::size_t count = messages_.size();
    std::vector<std::uint32_t> parent(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = messages_[i];
        parent[i] = entry.parent;
        if (parent[i] == kNone && entry.directParent != 0) {
            auto found = byId_.find(entry.directParent);
            if (found != byId_.end() && found->second != i)
                parent[i] = found->second;
        }
    }

    // A parent met later can close a circle of replies, which no thread would start. Each
    // message is followed up to a first message of a thread, or to a message already seen to
    // reach one; a walk that comes back onto itself found a circle, which then starts at its
    // first message.
    enum : std::uint8_t { kUnknown, kOnWalk, kReachesStart };
    std::vector<std::uint8_t> state(count, kUnknown);
    std::vector<std::uint32_t> walk;
    for (std::size_t i = 0; i < count; ++i) {
        if (state[i] != kUnknown)
            continue;
        walk.clear();
        std::uint32_t at = static_cast<std::uint32_t>(i);
        while (at != kNone && state[at] == kUnknown) {
            state[at] = kOnWalk;
            walk.push_back(at);
            at = parent[at];
        }
        if (at != kNone && state[at] == kOnWalk) {
            auto circle = std::find(walk.begin(), walk.end(), at);
            parent[*std::min_element(circle, walk.end())] = kNone;
        }
        for (std::uint32_t message : walk)
            state[message] = kReachesStart;
    }
    return parent;
}

void MessageThreads::ForEach(
    const std::function<void(const Message&, std::size_t depth)>& visit) const {
    const std::vector<std::uint32_t> parent = Parents();
    const std::size_t count = messages_.size();
    std::vector<std::uint32_t> firstReply(count, kNone);
    std::vector<std::uint32_t> nextReply(count, kNone);
    for (std::size_t i = count; i-- > 0;) {
        if (parent[i] != kNone) {
            nextReply[i] = firstReply[parent[i]];
            firstReply[parent[i]] = static_cast<std::uint32_t>(i);
        }
    }

    auto show = [&](std::uint32_t index, std::size_t depth) {
        const Entry& e = messages_[index];
        std::string_view texts(texts_.data() + e.text, e.subjectSize + e.fromSize + e.dateSize);
        visit({texts.substr(0, e.subjectSize), texts.substr(e.subjectSize, e.fromSize),
               texts.substr(e.subjectSize + e.fromSize), e.page},
              depth);
    };
    // Each thread in order: down to the first reply, else on to the next reply of the same
    // message, else back up until a message has one.
    for (std::size_t start = 0; start < count; ++start) {
        if (parent[start] != kNone)
            continue;
        auto at = static_cast<std::uint32_t>(start);
        std::size_t depth = 0;
        show(at, depth);
        for (;;) {
            if (firstReply[at] != kNone) {
                at = firstReply[at];
                ++depth;
            } else {
                while (at != start && nextReply[at] == kNone) {
                    at = parent[at];
                    --depth;
                }
                if (at == start)
                    break;
                at = nextReply[at];
            }
            show(at, depth);
        }
    }
}

} // namespace quorvane::engine
