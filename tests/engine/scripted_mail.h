/*
 * Scripts the mail-reading side of the engine for tests. MailItem values, built by the helper
 * functions, stand for the decoded pieces of a mail text, and ScriptedMail hands them out per path
 * through the engine::TextSources interface. OpenMail and CountMessages both go through Gather,
 * which joins the items of the requested paths, numbers and orders the messages and, for Shift_JIS
 * pages, re-encodes the texts. OpenMail then wraps the result in a Source that replays one item
 * per Next call. MailTest wires a ScriptedMail and an archive layout into a RunEnvironment, so a
 * test registers inputs with Mail, calls RunMail and then inspects pages with Between and Holds.
 */
#pragma once

#include "archive/archive_layout.h"
#include "engine/interfaces/text_source.h"
#include "engine/texts/cp932.h"
#include "tests/engine/engine_fixture.h"

#include <algorithm>
#include <cerrno>
#include <map>

namespace quorvane::testing {

// One item of a scripted mail text, as a decoding library would give it.
struct MailItem {
    // The kind decides which of the following fields matter; the helpers below fill the others
    // with empty values and a zero read error.
    engine::TextItem item = engine::TextItem::Line;
    std::string line;                  // Line, Notice
    engine::MessageInfo message;       // Message, ForwardBegin
    engine::AttachmentInfo attachment; // Attachment
    std::string contents;              // Attachment: the bytes it decodes to
    int readError = 0;                 // Attachment: reading fails with this after a first piece
};

inline MailItem BodyLine(std::string line) {
    return {engine::TextItem::Line, std::move(line), {}, {}, {}, 0};
}

inline MailItem Notice(std::string line) {
    return {engine::TextItem::Notice, std::move(line), {}, {}, {}, 0};
}

// A message whose header block shows From, Date and Subject, those given.
inline engine::MessageInfo Info(std::string subject, std::string from = "",
                                std::string date = "") {
    // Headers are added only for non-empty values, always in the order From, Date, Subject, while
    // the subject, from and date fields are set even when empty; Info("Hi") gives a single Subject
    // header.
    engine::MessageInfo info;
    if (!from.empty())
        info.headers.push_back({"From", from});
    if (!date.empty())
        info.headers.push_back({"Date", date});
    if (!subject.empty())
        info.headers.push_back({"Subject", subject});
    info.subject = std::move(subject);
    info.from = std::move(from);
    info.date = std::move(date);
    return info;
}

inline MailItem Message(engine::MessageInfo info) {
    return {engine::TextItem::Message, {}, std::move(info), {}, {}, 0};
}

// Builds the header block through Info, so Message("Hi") is a message with one Subject header and
// no number yet; Gather assigns the number.
inline MailItem Message(std::string subject, std::string from = "", std::string date = "") {
    return Message(Info(std::move(subject), std::move(from), std::move(date)));
}

// A message dated `time` (seconds), for the orders by date.
inline MailItem DatedMessage(std::string subject, std::int64_t time) {
    // Only hasTime and time matter to Gather's sort; a message without hasTime sorts after every
    // dated one.
    engine::MessageInfo info = Info(std::move(subject));
    info.hasTime = true;
    info.time = time;
    return Message(std::move(info));
}

inline MailItem ForwardBegin(engine::MessageInfo info) {
    return {engine::TextItem::ForwardBegin, {}, std::move(info), {}, {}, 0};
}

inline MailItem ForwardEnd() {
    return {engine::TextItem::ForwardEnd, {}, {}, {}, {}, 0};
}

inline MailItem Attachment(std::string name, std::string type, std::string contents,
                           int readError = 0) {
    // The size is taken from contents here, before the return statement moves contents into the
    // item.
    engine::AttachmentInfo info{std::move(name), std::move(type), contents.size()};
    return {engine::TextItem::Attachment, {}, {}, std::move(info), std::move(contents), readError};
}

// Mail texts scripted item by item for each path: OpenMail gives the items of its paths one
// after the other, numbering the messages and telling their inputs, and orders the messages by
// date when asked to, as the decoding library does. Other texts (header and footer files) are
// scripted as lines. Every OpenMail's options are kept.
class ScriptedMail final : public engine::TextSources {
public:
    // Items per input path, looked up by OpenMail and CountMessages; a path missing here fails the
    // whole call with ENOENT.
    std::map<std::string, std::vector<MailItem>> mails;
    // Plain line texts for Open, each line becoming one Line item.
    std::map<std::string, Lines> texts;
    // Options of every OpenMail call in call order; CountMessages does not add to it.
    std::vector<engine::TextOptions> mailOpens;
    // Attachments are given in pieces of this many bytes.
    std::size_t pieceSize = 100;

    std::unique_ptr<engine::TextSource> Open(const std::string& path, engine::TextRole,
                                             const engine::TextOptions&, int& error) override {
        // Open ignores the role and the caller's options and gives the source default TextOptions;
        // an unknown path yields nullptr with EIO rather than ENOENT.
        auto text = texts.find(path);
        if (text == texts.end()) {
            error = EIO;
            return nullptr;
        }
        std::vector<MailItem> items;
        for (const std::string& line : text->second)
            items.push_back(BodyLine(line));
        return std::make_unique<Source>(std::move(items), engine::TextOptions(), pieceSize);
    }

    std::unique_ptr<engine::TextSource> OpenMail(const std::vector<std::string>& paths,
                                                 const engine::TextOptions& options, int& error,
                                                 std::size_t& failed) override {
        // Recorded before Gather, so the options of failing calls are kept too.
        mailOpens.push_back(options);
        std::vector<MailItem> items;
        if (!Gather(paths, options, items, error, failed))
            return nullptr;
        return std::make_unique<Source>(std::move(items), options, pieceSize);
    }

    bool CountMessages(const std::vector<std::string>& paths, const engine::TextOptions& options,
                       std::int64_t& count, int& error, std::size_t& failed) override {
        std::vector<MailItem> items;
        if (!Gather(paths, options, items, error, failed))
            return false;
        // Only Message items are counted; ForwardBegin items, which also carry a MessageInfo, are
        // not.
        count = std::count_if(items.begin(), items.end(), [](const MailItem& item) {
            return item.item == engine::TextItem::Message;
        });
        return true;
    }

private:
    // On a path missing from mails, returns false with ENOENT and failed set to that path's index;
    // items is assigned only at the end, so it is left untouched on failure.
    bool Gather(const std::vector<std::string>& paths, const engine::TextOptions& options,
                std::vector<MailItem>& items, int& error, std::size_t& failed) {
        // Messages with what follows them, in the inputs' order.
        std::vector<std::vector<MailItem>> messages;
        std::vector<MailItem> before;
        // Numbers run from 1 across all paths rather than per path, and input is the path's index.
        std::uint64_t number = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            auto mail = mails.find(paths[i]);
            if (mail == mails.end()) {
                error = ENOENT;
                failed = i;
                return false;
            }
            // Items are copied, so the scripted mails stay unnumbered for later calls. Items
            // before a path's first message join the previous path's last message; only items
            // before the very first message go to before. With path 0 = [Notice, Message A, Line]
            // and path 1 = [Line x, Message B], before holds the Notice, A (number 1, input 0)
            // carries Line and Line x, and B gets number 2, input 1.
            for (MailItem item : mail->second) {
                if (item.item == engine::TextItem::Message) {
                    item.message.number = ++number;
                    item.message.input = i;
                    messages.push_back({std::move(item)});
                } else if (messages.empty()) {
                    before.push_back(std::move(item));
                } else {
                    messages.back().push_back(std::move(item));
                }
            }
        }
        if (options.order != engine::MessageOrder::Archive) {
            const bool newestFirst = options.order == engine::MessageOrder::DateDescending;
            // stable_sort keeps equal keys in input order and moves each message together with its
            // trailing items. Dated messages come before undated ones in both directions; times 5
            // and 3 give 3, 5 when ascending and 5, 3 for DateDescending.
            std::stable_sort(messages.begin(), messages.end(),
                             [newestFirst](const auto& a, const auto& b) {
                                 const engine::MessageInfo& x = a.front().message;
                                 const engine::MessageInfo& y = b.front().message;
                                 if (x.hasTime != y.hasTime)
                                     return x.hasTime;
                                 return newestFirst ? x.time > y.time : x.time < y.time;
                             });
        }
        items = std::move(before);
        for (auto& message : messages)
            for (MailItem& item : message)
                items.push_back(std::move(item));
        // Encoding happens after numbering and ordering; attachment contents are not converted.
        if (options.page == engine::PageEncoding::ShiftJis)
            for (MailItem& item : items)
                ToCp932(item);
        return true;
    }

    // Texts come in the pages' encoding; attachments' names and types stay UTF-8.
    static void ToCp932(MailItem& item) {
        auto encode = [](std::string& text) { text = engine::EncodeCp932(text); };
        encode(item.line);
        engine::MessageInfo& m = item.message;
        for (std::string* text : {&m.subject, &m.from, &m.date})
            encode(*text);
        for (engine::MailHeader& header : m.headers) {
            encode(header.name);
            encode(header.value);
        }
    }

    // Replays a fixed list of items, one per Next. The accessors describe the item Next last
    // returned, so Item, Forwarded and Attachment must only be called after a Next that returned
    // true, since current_ starts null.
    class Source final : public engine::TextSource {
    public:
        Source(std::vector<MailItem> items, engine::TextOptions options, std::size_t pieceSize)
            : items_(std::move(items)), options_(std::move(options)), pieceSize_(pieceSize) {}

        bool Next(std::string_view& line) override {
            if (next_ == items_.size())
                return false;
            // line views the item's own string, which stays valid while the source lives because
            // items_ is not changed after construction.
            current_ = &items_[next_++];
            // message_ keeps pointing at the last Message item, so body lines, forwards and
            // attachments after it report that message; before the first message Message() gives
            // nullptr.
            if (current_->item == engine::TextItem::Message)
                message_ = &current_->message;
            line = current_->line;
            return true;
        }
        int Error() const override { return error_; }
        engine::TextItem Item() const override { return current_->item; }
        const engine::MessageInfo* Message() const override { return message_; }
        const engine::MessageInfo* Forwarded() const override {
            return current_->item == engine::TextItem::ForwardBegin ? &current_->message
                                                                    : nullptr;
        }
        const engine::AttachmentInfo* Attachment() const override {
            return current_->item == engine::TextItem::Attachment ? &current_->attachment
                                                                  : nullptr;
        }
        bool ReadAttachment(const std::function<bool(std::string_view)>& take) override {
            // Without attachmentContents, or on a non-attachment item, nothing is read and error_
            // stays as it was.
            if (!options_.attachmentContents || current_->item != engine::TextItem::Attachment)
                return false;
            std::string_view rest = current_->contents;
            while (!rest.empty()) {
                // substr clamps to what is left, so 250 bytes with pieceSize 100 arrive as 100,
                // 100 and 50; a false from take stops reading without setting error_.
                if (!take(rest.substr(0, pieceSize_)))
                    return false;
                rest.remove_prefix(std::min(pieceSize_, rest.size()));
                // The scripted read error is raised after the first piece has been taken, so take
                // sees exactly one piece; empty contents never reach this check and read
                // successfully.
                if (current_->readError != 0) {
                    error_ = current_->readError;
                    return false;
                }
            }
            return true;
        }

    private:
        std::vector<MailItem> items_;
        engine::TextOptions options_;
        std::size_t pieceSize_;
        std::size_t next_ = 0;
        const MailItem* current_ = nullptr;
        const engine::MessageInfo* message_ = nullptr;
        int error_ = 0;
    };
};

// The head of a mail page in the classic form: mail pages always declare their charset.
inline Lines MailHead(const std::string& title, const std::string& charset = "Shift_JIS") {
    // The charset goes into the Content-Type META line unchanged, Shift_JIS unless a test asks for
    // another.
    return {"<!-- Quorvane Version 1.21 -->", "<HTML>", "<HEAD>",
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset + "\">",
            "<TITLE>" + title + "</TITLE>", "</HEAD>"};
}

// A run in mail mode whose inputs are scripted mail texts; the inputs exist on disk, as the
// run checks that they do.
class MailTest : public EngineTest {
protected:
    MailTest() {
        // environment holds pointers to the sources and mailLayout members, which live as long as
        // the fixture.
        settings.MailMode = true;
        settings.Title = "Log";
        environment.sources = &sources;
        environment.mail = &mailLayout;
    }

    std::string Mail(const std::string& name, std::vector<MailItem> items) {
        // Writes a real file so the run's existence check passes, then scripts that path;
        // ScriptedMail only looks the path up in mails and does not read the file's bytes.
        std::string path = Input(name, {"bytes on disk"});
        sources.mails[path] = std::move(items);
        return path;
    }

    engine::RunResult RunMail() { return Run(environment); }

    // The lines of page `name` from the first that equals `from` to the last that equals `to`,
    // both included.
    Lines Between(const std::string& name, const std::string& from, const std::string& to) {
        Lines page = Page(name);
        // start is the first line equal to from; last searches from the end, and
        // std::prev(last.base()) turns the reverse iterator back into a forward iterator at that
        // same line. For page {a, X, b, Y, c, Y} and X ... Y the result is {X, b, Y, c, Y}.
        auto start = std::find(page.begin(), page.end(), from);
        auto last = std::find(page.rbegin(), page.rend(), to);
        auto end = last == page.rend() ? page.end() : std::prev(last.base());
        // A missing marker, or a to line that is not after from, records a test failure and gives
        // the whole page back.
        if (start == page.end() || end == page.end() || end <= start) {
            ADD_FAILURE() << name << " has no " << from << " ... " << to;
            return page;
        }
        return Lines(start, end + 1);
    }

    static bool Holds(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    ScriptedMail sources;
    archive::ArchiveLayout mailLayout;
    engine::RunEnvironment environment;
};

} // namespace quorvane::testing
