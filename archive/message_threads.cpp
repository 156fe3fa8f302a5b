#include "archive/message_threads.h"

#include "engine/texts/cp932.h"

#include <algorithm>
#include <string>

namespace quorvane::archive {

using namespace engine;

namespace {

// Longer texts are cut: a subject that fills a screen says no more in a list of threads.
constexpr std::size_t kSubjectLimit = 512;
constexpr std::size_t kFromLimit = 256;
constexpr std::size_t kDateLimit = 128;
// How much of the texts file is read at a time while the page is written.
constexpr std::size_t kBlock = 64 * 1024;

// The top bit of every key of an id: an entry's link tells a key from a message index by it.
constexpr std::uint64_t kKeyBit = 1ULL << 63;

// FNV-1a, then mixed, so that ids alike but for their last characters spread over the table.
// 0 stands for "no id". Two ids of one archive sharing a key would join threads wrongly; with
// 63 bits, even a million messages make that about one chance in ten million.
std::uint64_t IdKey(std::string_view id) {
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
    return hash | kKeyBit;
}

std::size_t Utf8Prefix(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    std::size_t size = limit;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return size;
}

// A record in the texts file: the page number, the sizes of the three texts, then the texts.
constexpr std::size_t kRecordHead = 8 + 3 * 2;
static_assert(kRecordHead + kSubjectLimit + kFromLimit + kDateLimit <= kBlock);

void AppendNumber(std::uint64_t number, std::size_t bytes, std::string& out) {
    for (std::size_t i = 0; i < bytes; ++i)
        out += static_cast<char>((number >> (8 * i)) & 0xFF);
}

std::uint64_t ReadNumber(const char* bytes, std::size_t count) {
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < count; ++i)
        number |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return number;
}

} // namespace

void MessageThreads::FirstById::Add(std::uint64_t key, std::uint32_t index) {
    if ((count_ + 1) * 4 > keys_.size() * 3)
        Grow();
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t slot = key & mask;; slot = (slot + 1) & mask) {
        if (keys_[slot] == key)
            return;
        if (keys_[slot] == 0) {
            keys_[slot] = key;
            indices_[slot] = index;
            ++count_;
            return;
        }
    }
}

std::uint32_t MessageThreads::FirstById::Find(std::uint64_t key) const {
    if (keys_.empty())
        return kNone;
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t slot = key & mask;; slot = (slot + 1) & mask) {
        if (keys_[slot] == key)
            return indices_[slot];
        if (keys_[slot] == 0)
            return kNone;
    }
}

void MessageThreads::FirstById::Grow() {
    std::vector<std::uint64_t> keys(keys_.empty() ? 64 : keys_.size() * 2, 0);
    std::vector<std::uint32_t> indices(keys.size());
    keys.swap(keys_);
    indices.swap(indices_);
    count_ = 0;
    for (std::size_t slot = 0; slot < keys.size(); ++slot)
        if (keys[slot] != 0)
            Add(keys[slot], indices[slot]);
}

void MessageThreads::FirstById::Clear() {
    keys_.clear();
    keys_.shrink_to_fit();
    indices_.clear();
    indices_.shrink_to_fit();
    count_ = 0;
}

void MessageThreads::Add(const MessageInfo* message, std::uint64_t page) {
    const auto index = static_cast<std::uint32_t>(messages_.size());
    Entry entry{0, texts_.Size()};
    record_.clear();
    AppendNumber(page, 8, record_);
    std::string_view texts[3];
    if (message) {
        const std::uint64_t id = IdKey(message->messageId);
        // The nearest ancestor already met: the direct parent may be missing from the archive
        // while an older message of the thread is there.
        auto earlier = [&](std::string_view candidate) {
            std::uint64_t key = IdKey(candidate);
            if (key == 0 || key == id)
                return false;
            std::uint32_t found = byId_.Find(key);
            if (found == kNone)
                return false;
            entry.link = std::uint64_t{found} + 1;
            return true;
        };
        if (!earlier(message->inReplyTo)) {
            for (auto it = message->references.rbegin(); it != message->references.rend(); ++it)
                if (earlier(*it))
                    break;
        }
        if (entry.link == 0) {
            std::uint64_t direct = IdKey(!message->inReplyTo.empty() ? message->inReplyTo
                                         : message->references.empty()
                                             ? std::string_view()
                                             : std::string_view(message->references.back()));
            entry.link = direct == id ? 0 : direct;
        }
        const std::size_t limits[3] = {kSubjectLimit, kFromLimit, kDateLimit};
        const std::string_view given[3] = {message->subject, message->from, message->date};
        for (int i = 0; i < 3; ++i)
            texts[i] = given[i].substr(0, encoding_ == PageEncoding::Utf8
                                              ? Utf8Prefix(given[i], limits[i])
                                              : Cp932Prefix(given[i], limits[i]));
        if (id != 0)
            byId_.Add(id, index);
    }
    for (std::string_view text : texts)
        AppendNumber(text.size(), 2, record_);
    for (std::string_view text : texts)
        record_ += text;
    if (int error = texts_.Append(record_); error != 0 && error_ == 0)
        error_ = error;
    messages_.push_back(entry);
}

void MessageThreads::Clear() {
    messages_.clear();
    messages_.shrink_to_fit();
    texts_.Clear();
    byId_.Clear();
    error_ = 0;
}

std::vector<std::uint32_t> MessageThreads::Parents() const {
    const std::size_t count = messages_.size();
    std::vector<std::uint32_t> parent(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t link = messages_[i].link;
        if (link == 0) {
            parent[i] = kNone;
        } else if ((link & kKeyBit) == 0) {
            parent[i] = static_cast<std::uint32_t>(link - 1);
        } else {
            const std::uint32_t found = byId_.Find(link);
            parent[i] = found != i ? found : kNone;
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

    // Records are read a block at a time: the messages of a thread mostly stand near each
    // other in the archive.
    std::vector<char> block;
    std::uint64_t blockStart = 0;
    auto holds = [&](std::uint64_t at, std::size_t size) {
        return at >= blockStart && at - blockStart + size <= block.size();
    };
    auto load = [&](std::uint64_t at) {
        blockStart = at;
        if (int error = texts_.ReadAt(at, kBlock, block); error != 0 && error_ == 0)
            error_ = error;
    };
    auto show = [&](std::uint32_t index, std::size_t depth) {
        const std::uint64_t at = messages_[index].record;
        Message message{};
        if (!holds(at, kRecordHead))
            load(at);
        if (!holds(at, kRecordHead)) {
            visit(message, depth);
            return;
        }
        std::size_t sizes[3];
        std::size_t total = kRecordHead;
        for (int i = 0; i < 3; ++i) {
            sizes[i] = static_cast<std::size_t>(
                ReadNumber(block.data() + (at - blockStart) + 8 + 2 * i, 2));
            total += sizes[i];
        }
        if (!holds(at, total))
            load(at);
        if (!holds(at, total)) {
            visit(message, depth);
            return;
        }
        const char* record = block.data() + (at - blockStart);
        message.page = ReadNumber(record, 8);
        const char* text = record + kRecordHead;
        message.subject = std::string_view(text, sizes[0]);
        message.from = std::string_view(text + sizes[0], sizes[1]);
        message.date = std::string_view(text + sizes[0] + sizes[1], sizes[2]);
        visit(message, depth);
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

} // namespace quorvane::archive
