// The order of messages on a thread page, and what building it holds in memory for a large
// archive. A program of its own: it counts every allocation to measure the builder's memory.

#include "archive/message_threads.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Tests the message-thread builder and measures its memory. The global operator new and delete are
// replaced so that each heap block adds its usable size to liveBytes while it lives. The tests
// feed messages to MessageThreads with Add, one per page number in order, and read them back with
// ForEach, which yields each message with its depth. They check reply nesting, how long subjects
// are cut, bytes held per message over a large archive, the error given when no temporary file can
// be made, and very deep threads.
std::size_t liveBytes = 0;
// High-water mark of liveBytes; a test resets it to liveBytes just before the step it measures,
// since otherwise it would keep the peak of everything that came earlier.
std::size_t peakBytes = 0;

void* CountedAllocation(std::size_t size) {
    // malloc(0) may return null, which would throw below, so a zero-byte request asks for one byte
    // and new still yields a distinct block.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    // The usable size is counted rather than the requested one, because release only has the block
    // and must subtract the same amount for the totals to balance.
    liveBytes += malloc_usable_size(block);
    peakBytes = std::max(peakBytes, liveBytes);
    return block;
}

void CountedRelease(void* block) noexcept {
    if (!block)
        return;
    liveBytes -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

// Every allocation in the program is counted, the test framework's included, so the tests compare
// liveBytes against a value taken before the work.
void* operator new(std::size_t size) {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocation(size);
}
void operator delete(void* block) noexcept {
    CountedRelease(block);
}
void operator delete[](void* block) noexcept {
    CountedRelease(block);
}
// Sized deletes ignore the size passed in and recompute it from the block, matching what the
// allocation added.
void operator delete(void* block, std::size_t) noexcept {
    CountedRelease(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    CountedRelease(block);
}

namespace quorvane::testing {
namespace {

using engine::MessageInfo;
using archive::MessageThreads;

// Only the id, subject and reply fields are set, the fields these threading cases vary.
MessageInfo Mail(std::string id, std::string subject, std::string inReplyTo = "",
                 std::vector<std::string> references = {}) {
    MessageInfo m;
    m.messageId = std::move(id);
    m.subject = std::move(subject);
    m.inReplyTo = std::move(inReplyTo);
    m.references = std::move(references);
    return m;
}

// Each message as its subject indented by its depth: "a", " b", "  c".
std::vector<std::string> Outline(const MessageThreads& threads) {
    std::vector<std::string> lines;
    // Depth counts from 0 for a thread's first message, so roots print with no indent.
    threads.ForEach([&](const MessageThreads::Message& m, std::size_t depth) {
        lines.push_back(std::string(depth, ' ') + std::string(m.subject));
    });
    return lines;
}

// Each case feeds one builder in order, and the page numbers count every entry, nullopt ones
// included. For example, r replies to p before p is met, yet p becomes the root with r beneath it;
// in the cycle a→b→a the first one met, a, is the root.
TEST(MessageThreads, RepliesNestUnderTheirParentsInTheOrderMet) {
    const struct {
        const char* why;
        std::vector<std::optional<MessageInfo>> mails; // nullopt: a page without a message
        std::vector<std::string> outline;
    } cases[] = {
        {"threads by their first message, replies in order",
         {Mail("a", "a"), Mail("b", "b", "a"), Mail("c", "c"), Mail("d", "d", "a"),
          Mail("e", "e", "b", {"a", "b"})},
         {"a", " b", "  e", " d", "c"}},
        {"References alone name the parent, newest last",
         {Mail("a", "a"), Mail("b", "b", "", {"a"}), Mail("c", "c", "", {"a", "b"})},
         {"a", " b", "  c"}},
        {"a reply to a missing message starts a thread",
         {Mail("a", "a"), Mail("x", "x", "gone")},
         {"a", "x"}},
        {"the nearest ancestor stands in for a missing parent",
         {Mail("a", "a"), Mail("c", "c", "gone", {"a", "gone"})},
         {"a", " c"}},
        {"a parent met later takes its reply",
         {Mail("r", "r", "p", {"p"}), Mail("p", "p")},
         {"p", " r"}},
        {"messages replying to each other start at the first met",
         {Mail("a", "a", "b"), Mail("b", "b", "a"), Mail("c", "c", "b")},
         {"a", " b", "  c"}},
        {"a message naming itself as parent starts a thread",
         {Mail("s", "s", "s", {"s"}), Mail("t", "t", "s")},
         {"s", " t"}},
        {"a repeated id: replies go to its first message",
         {Mail("m", "first"), Mail("m", "again"), Mail("r", "r", "m")},
         {"first", " r", "again"}},
        {"messages without ids, or pages without a message, stand alone",
         {Mail("", "no id"), std::nullopt, Mail("a", "a", "")},
         {"no id", "", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MessageThreads threads(engine::PageEncoding::Utf8);
        std::uint64_t page = 0;
        for (const auto& mail : c.mails)
            threads.Add(mail ? &*mail : nullptr, page++);
        EXPECT_EQ(Outline(threads), c.outline);
    }
}

// 400 characters of two or three bytes make 800 or 1200 bytes. The kept subject must be a prefix
// of 500 to 512 bytes that is a whole number of characters; for example, 510 bytes is 170 UTF-8
// characters.
TEST(MessageThreads, LongTextsAreCutBetweenCharacters) {
    for (auto encoding : {engine::PageEncoding::Utf8, engine::PageEncoding::ShiftJis}) {
        std::string subject;
        for (int i = 0; i < 400; ++i)
            subject += encoding == engine::PageEncoding::Utf8 ? "件" : "\x8C\x8F";
        MessageInfo m = Mail("a", subject);
        MessageThreads threads(encoding);
        threads.Add(&m, 7);
        threads.ForEach([&](const MessageThreads::Message& shown, std::size_t) {
            EXPECT_EQ(shown.page, 7u);
            EXPECT_LE(shown.subject.size(), 512u);
            EXPECT_GE(shown.subject.size(), 500u);
            EXPECT_EQ(subject.substr(0, shown.subject.size()), shown.subject);
            EXPECT_EQ(shown.subject.size() % (encoding == engine::PageEncoding::Utf8 ? 3 : 2), 0u);
        });
    }
}

// 100,000 messages as a mailing list has them: most reply to a recent message with the whole
// chain in References, some start threads, some reply to messages the archive lacks. What it
// costs in time is measured by quorvane-threads-bench; here, what it holds in memory.
TEST(MessageThreads, AHundredThousandMessagesTakeLittleMemory) {
    constexpr std::size_t kCount = 100000;
    // A fixed seed makes the generated archive the same on every run.
    std::mt19937 random(11);
    // Taken first, so held and peak count only what is allocated after this point.
    const std::size_t before = liveBytes;
    // The References of each message, for its replies: the test's own, freed before measuring.
    std::vector<std::vector<std::string>> chains;
    chains.reserve(kCount);
    MessageThreads threads(engine::PageEncoding::ShiftJis);
    for (std::size_t i = 0; i < kCount; ++i) {
        MessageInfo m;
        m.messageId = std::to_string(i) + ".20240101090000@list.example.jp";
        m.subject = "Re: [list:" + std::to_string(i % 5000) + "] question about the build";
        m.from = "User " + std::to_string(i % 300) + " <user" + std::to_string(i % 300) +
                 "@example.jp>";
        m.date = "Mon, 1 Jan 2024 09:00:00 +0900";
        // Kinds 0 to 7 (80%) reply, kind 8 (10%) replies to a message the archive lacks, and kind
        // 9 and the first message start threads.
        std::size_t kind = random() % 10;
        if (i > 0 && kind < 8) {
            // The parent is one of up to 50 messages before i: for i = 1 it is 0, and for i = 100
            // it is 50 to 99.
            std::size_t parent = i - 1 - random() % std::min<std::size_t>(i, 50);
            m.references = chains[parent];
            m.references.push_back(std::to_string(parent) + ".20240101090000@list.example.jp");
            // Only the last ten ids are kept, so a chain of 11 loses its first; the parent stays
            // last and becomes inReplyTo.
            if (m.references.size() > 10)
                m.references.erase(m.references.begin(), m.references.end() - 10);
            m.inReplyTo = m.references.back();
        } else if (kind == 8) {
            m.inReplyTo = "missing." + std::to_string(i) + "@example.jp";
            m.references = {m.inReplyTo};
        }
        chains.push_back(m.references);
        threads.Add(&m, i);
    }
    chains.clear();
    // Returns the chains' storage so that held counts the builder alone.
    chains.shrink_to_fit();

    std::size_t shown = 0;
    std::size_t inOrder = 0;
    const std::size_t held = liveBytes - before;
    // Reset so that peakBytes minus before measures the highest use reached while ForEach orders
    // and reads the messages.
    peakBytes = liveBytes;
    threads.ForEach([&](const MessageThreads::Message& m, std::size_t) {
        // The subject is rebuilt from the page number, so a count of kCount shows every message
        // came back with its own text.
        inOrder += m.subject == "Re: [list:" + std::to_string(m.page % 5000) +
                                    "] question about the build";
        ++shown;
    });
    const std::size_t peakDuringOrder = peakBytes - before;

    EXPECT_EQ(shown, kCount);
    EXPECT_EQ(inOrder, kCount) << "each message with its own texts";
    EXPECT_EQ(threads.Error(), 0);
    const double heldPerMessage = static_cast<double>(held) / kCount;
    const double peakPerMessage = static_cast<double>(peakDuringOrder) / kCount;
    std::printf("held %.0f bytes a message, %.0f while ordering\n", heldPerMessage,
                peakPerMessage);
    // The texts wait in a temporary file: what stays in memory is a few dozen bytes a message.
    EXPECT_LT(heldPerMessage, 64.0);
    // Ordering may use more than holding: up to 96 bytes a message at peak, against 64 held.
    EXPECT_LT(peakPerMessage, 96.0);
}

// The texts wait in a temporary file; where none can be made, the loss is told, not hidden.
TEST(MessageThreads, TextsThatCannotBeKeptAreAnError) {
    // TMPDIR is restored before any check, so later tests do not see the missing folder.
    const char* saved = std::getenv("TMPDIR");
    const std::string savedFolder = saved ? saved : "";
    ::setenv("TMPDIR", "/nonexistent/quorvane", 1);
    MessageThreads threads(engine::PageEncoding::Utf8);
    for (int i = 0; i < 2000; ++i) {
        MessageInfo m = Mail(std::to_string(i), std::string(100, 's'));
        threads.Add(&m, static_cast<std::uint64_t>(i));
    }
    if (saved)
        ::setenv("TMPDIR", savedFolder.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // ENOENT: the folder named in TMPDIR does not exist.
    EXPECT_EQ(threads.Error(), ENOENT);
    std::size_t shown = 0;
    threads.ForEach([&](const MessageThreads::Message&, std::size_t) { ++shown; });
    EXPECT_EQ(shown, 2000u) << "every message is still visited";

    // Clear resets both the messages and the error, so the builder can be used for the next page.
    threads.Clear();
    MessageInfo m = Mail("a", "a");
    threads.Add(&m, 0);
    EXPECT_EQ(Outline(threads), std::vector<std::string>{"a"}) << "and a new page starts afresh";
    EXPECT_EQ(threads.Error(), 0);
}

TEST(MessageThreads, AThreadAHundredThousandDeepNeedsNoStack) {
    constexpr std::size_t kCount = 100000;
    MessageThreads threads(engine::PageEncoding::Utf8);
    for (std::size_t i = 0; i < kCount; ++i) {
        // Message i replies to i-1, so its depth equals its page number, up to 99,999.
        MessageInfo m = Mail(std::to_string(i), "s", i == 0 ? "" : std::to_string(i - 1));
        threads.Add(&m, i);
    }
    // And a circle of replies as long, whose first message starts its thread.
    for (std::size_t i = 0; i < kCount; ++i) {
        // c0 replies to the last of the circle, which is met after it, so c0 roots its thread and
        // depths start again at 0, giving depth = page % kCount for all 200,000.
        MessageInfo m = Mail("c" + std::to_string(i), "c",
                             "c" + std::to_string(i == 0 ? kCount - 1 : i - 1));
        threads.Add(&m, kCount + i);
    }
    std::size_t expected = 0;
    bool inOrder = true;
    threads.ForEach([&](const MessageThreads::Message& m, std::size_t depth) {
        inOrder = inOrder && m.page == expected && depth == expected % kCount;
        ++expected;
    });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, 2 * kCount);
}

} // namespace
} // namespace quorvane::testing
