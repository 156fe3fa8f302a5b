#pragma once

#include "engine/text_source.h"
#include "sources/mail_archive.h"
#include "sources/mail_line_cache.h"
#include "sources/message_lines.h"
#include "sources/text_lines.h"

#include <memory>
#include <string>

namespace quorvane::sources {

// A mail input, given as the lines of its messages in the page's encoding (see MessageLines).
// In an archive every message starts with the split marker line, when there is one, so that
// splitting gives each message a child page, and is otherwise set apart from the message before
// by an empty line; the "From " lines are not shown.
//
// No other line may split a message: a line that, past its leading blanks, begins with the
// marker gets a ">" put in front of the marker (a "|" when the marker itself begins with ">"),
// as mbox archives quote "From " lines in bodies:
//   "  Message: from the body"  ->  "  >Message: from the body"
class MailTextSource final : public engine::TextSource {
public:
    // Returns nullptr and sets `error` when the file cannot be opened or its first line read.
    // A reading that goes to the end is kept in `cache`; the lines kept there for the same
    // version of the file are given again without parsing it.
    [[nodiscard]] static std::unique_ptr<engine::TextSource>
    Open(const std::string& path, const engine::TextOptions& options, MailLineCache& cache,
         int& error);

    [[nodiscard]] bool Next(std::string_view& line) override;
    [[nodiscard]] int Error() const override { return error_; }
    [[nodiscard]] const engine::MessageInfo* Message() const override;

private:
    explicit MailTextSource(const engine::TextOptions& options) : options_(options) {}
    bool NextLine(std::string_view& line);
    bool GiveLine(std::string_view& line);
    bool LoadMessage();
    void SetInfo(const MessageSummary& summary);
    std::string PageText(std::string_view utf8) const;

    engine::TextOptions options_;
    MailArchive archive_;
    MessageLines messageLines_;
    TextLines lines_;     // the message in hand, UTF-8
    std::string page_;    // the same in the page's encoding
    std::size_t pos_ = 0; // the next line in page_
    bool markerDue_ = false; // the marker (or the empty line that stands for it) comes next
    bool started_ = false; // a message has been loaded
    engine::MessageInfo info_;
    MessageSummary summary_;
    std::string quoted_;
    std::unique_ptr<MailLineCache::Recorder> recorder_;
    int error_ = 0;
};

} // namespace quorvane::sources
