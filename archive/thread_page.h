#pragma once

#include "archive/message_threads.h"
#include "engine/context/run_context.h"

#include <cstdint>
#include <string>

namespace quorvane::archive {

using engine::MessageInfo;
using engine::PageEncoding;
using engine::RunContext;

// The thread page of one index page, in mail mode with splitting: beside the index page, named
// after it ("log.htm" gives "log-threads.htm"), it lists the messages of the index page's child
// pages as nested lists by thread, each the subject linked to its child page, the sender and the
// date. It is written only when a text of the index page was split.
class ThreadPage final : public engine::MailThreadPage {
public:
    explicit ThreadPage(PageEncoding encoding) : messages_(encoding) {}

    // Starts collecting for the index page at `indexPage`, whose title (as it stands in TITLE)
    // the thread page takes, forgetting what was collected.
    void Begin(const std::string& indexPage, std::string title) override;

    // The page's bare name (UTF-8). Chosen the first time it is asked for: the stem of the
    // index page + "-threads.htm", or, when the run reads a file of that name or has written a
    // page of it, + "-threads-2.htm" and so on; from then on the name is kept from the run's
    // other pages.
    const std::string& Name(RunContext& run) override;

    // Adds the message of the child page numbered `childNumber`; nullptr when there is none.
    void Add(const MessageInfo* message, std::uint64_t childNumber) override {
        messages_.Add(message, childNumber);
    }

    // Writes the page, when its index page had a text split, above the index page, which is
    // current again afterwards.
    void Write(RunContext& run) override;

private:
    std::string indexPage_;
    std::string title_;
    std::string name_;
    MessageThreads messages_;
};

// Deeper replies are listed at this depth: a list nested hundreds deep helps no reader, and
// browsers give up nesting long before.
inline constexpr std::size_t kThreadNestingLimit = 16;

} // namespace quorvane::archive
