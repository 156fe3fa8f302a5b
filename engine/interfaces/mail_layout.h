#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "engine/interfaces/converted_text.h"
#include "engine/interfaces/text_source.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::engine {

struct RunContext;

// The thread page of one index page in mail mode with splitting, beside that index page: the
// run says which index page is in hand and which message each of its child pages holds, and
// has the page written when the index page is done.
class MailThreadPage {
public:
    virtual ~MailThreadPage() = default;
    // Starts collecting for the index page at `indexPage`, titled `title` (as it stands in
    // TITLE), forgetting what was collected.
    virtual void Begin(const std::string& indexPage, std::string title) = 0;
    // The page's bare name (UTF-8), as the index page and the child pages link to it; chosen
    // once, clear of the run's other pages and of the files it reads.
    virtual const std::string& Name(RunContext& run) = 0;
    // Adds the message of the child page numbered `childNumber`; nullptr when there is none.
    virtual void Add(const MessageInfo* message, std::uint64_t childNumber) = 0;
    // Writes the page, when its index page had a text split, above the index page, which is
    // current again afterwards.
    virtual void Write(RunContext& run) = 0;
};

// Mail mode: how a mail archive's messages are laid out in the run's pages. The engine reads
// the texts and writes the pages; what a message shows, and what else it brings (its
// attachments, its place in a thread), is this one's to say.
class MailLayout {
public:
    virtual ~MailLayout() = default;
    // Converts the inputs `paths`, read as one mail text, into the current page: with
    // splitting, a child page a message beside `indexPage`, listed in its table from the row
    // `rowNumber` on (which is advanced). `onInput` is told the index in `paths` of the input
    // in hand whenever it changes. Afterwards the current page is as ConvertText leaves it.
    virtual ConvertedText ConvertMail(RunContext& run, const std::vector<std::string>& paths,
                                      const std::string& indexPage, std::uint64_t& rowNumber,
                                      const std::function<void(std::size_t input)>& onInput) = 0;
    // A thread page for index pages whose texts are in `encoding`.
    [[nodiscard]] virtual std::unique_ptr<MailThreadPage> NewThreadPage(PageEncoding encoding) = 0;
};

} // namespace quorvane::engine
