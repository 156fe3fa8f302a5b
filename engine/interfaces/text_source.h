#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// What a text is to the run: an input text (which may be read as mail), or a header or footer
// file copied into pages (never mail).
enum class TextRole { Input, Include };

// The order in which a mail text gives its messages.
enum class MessageOrder {
    Archive,        // as they stand in the inputs
    Date,           // oldest first; a message without a readable date last
    DateDescending, // newest first; a message without a readable date last
};

// How the run wants its texts read. Every line a source gives is in `page`'s encoding.
struct TextOptions {
    InputEncoding input = InputEncoding::Auto;
    PageEncoding page = PageEncoding::ShiftJis;
    bool mail = false; // inputs are mail archives or single messages
    // In mail mode, the line that starts every message of an archive (the split marker), in
    // the page's encoding; empty when there is none.
    // Being retired: mail sources now say where a message starts with TextItem::Message, and
    // neither give marker lines nor change body lines that look like one.
    std::string messageMarker;

    // Mail mode only.
    // The headers a message's header block shows, in this order: names as the user wrote them,
    // compared without regard to case ("From", "to", "CC").
    std::vector<std::string> mailHeaders;
    MessageOrder order = MessageOrder::Archive;
    // The run saves attachments: ReadAttachment must be able to give their contents.
    bool attachmentContents = false;
    // Mail mode: the threads that decode messages, the run's own among them (the others decode
    // ahead of it; it still takes the messages one at a time, in order): 0, as many as the
    // processors this process may run on; 1, the run's thread alone, each message decoded when
    // it is reached. What a text gives is the same for every number.
    unsigned decodeThreads = 0;
};

// One header of a message's header block: decoded, in the page's encoding, not escaped.
struct MailHeader {
    std::string name;  // as the settings name it: "From", "Subject"
    std::string value; // "山田 太郎 <yamada@example.jp>"; the Date header as `MessageInfo::date`
};

// A message of a mail input (or a message forwarded inside one). Texts are decoded and in the
// page's encoding, not escaped.
struct MessageInfo {
    std::uint64_t number = 0;            // 1, 2, ... in the order given, across the inputs
    std::size_t input = 0;               // the input it comes from: its index in the paths opened
    std::string messageId;               // without the angle brackets
    std::string inReplyTo;               // the first message id of In-Reply-To, if any
    std::vector<std::string> references; // the ids of References, oldest first
    // The first Subject, decoded; empty when there is none or it is blank.
    std::string subject;
    // From's display name, decoded, or its address when it has none; empty without a From.
    std::string from;
    // "2010/03/18 15:21" in the message's own zone; the Date header as written when it cannot be
    // read; empty when there is none.
    std::string date;
    // The moment of Date, when it can be read: seconds since 1970-01-01 00:00 UTC.
    bool hasTime = false;
    std::int64_t time = 0;
    // The header block: of the headers TextOptions::mailHeaders names, those the message has, in
    // that order.
    std::vector<MailHeader> headers;
};

// An attachment of a mail message, as the message describes it.
struct AttachmentInfo {
    // The part's file name, decoded (RFC 2231, RFC 2047), in UTF-8: as the mail gives it, so not
    // safe as a file name; empty when the part has none.
    std::string name;
    std::string type;       // the MIME type, lower case: "image/png"
    std::uint64_t size = 0; // the number of bytes it decodes to
};

// What the last call of TextSource::Next gave. A text that is not mail gives only lines.
enum class TextItem {
    Line,         // a line of text; in mail mode, a line of the body of the message in hand
    Message,      // a message starts: Message() describes it; `line` is empty
    ForwardBegin, // a message forwarded inside the one in hand starts (a message/rfc822 part):
                  // Forwarded() describes it; the lines and attachments up to its ForwardEnd are
                  // its own. Forwards nest.
    ForwardEnd,   // the forwarded message in hand ends
    Attachment,   // an attachment: Attachment() describes it; `line` is empty
    Notice,       // a line that says what of the mail cannot be shown (`line`); the source has
                  // also written it to Warnings()
};

// One text, read a line at a time in the page's encoding. A line has no line end; it stays
// valid until the next call of Next.
//
// A mail text (mail mode) gives, for every message in turn: a Message item, then the lines of
// its body, its Attachment items where the parts stand, its forwarded messages between
// ForwardBegin and ForwardEnd, and Notice lines where something cannot be shown.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Sets `line` to the next line, or to "" for an item that is not a line. Returns false at
    // the end of the text or on a read error; Error() tells which.
    [[nodiscard]] virtual bool Next(std::string_view& line) = 0;
    // 0, or the errno value of the read that failed.
    [[nodiscard]] virtual int Error() const = 0;
    // What the last Next gave.
    [[nodiscard]] virtual TextItem Item() const { return TextItem::Line; }
    // In mail mode, the message in hand (the outermost one); nullptr otherwise.
    [[nodiscard]] virtual const MessageInfo* Message() const { return nullptr; }
    // After ForwardBegin, the forwarded message that begins; nullptr otherwise.
    [[nodiscard]] virtual const MessageInfo* Forwarded() const { return nullptr; }
    // After an Attachment item, the attachment; nullptr otherwise.
    [[nodiscard]] virtual const AttachmentInfo* Attachment() const { return nullptr; }
    // After an Attachment item, when TextOptions::attachmentContents asked for them: calls
    // `take` with the decoded bytes in pieces, in order, until they end or `take` returns false.
    // Returns false when the bytes cannot be read (Error() tells why) or `take` stopped.
    [[nodiscard]] virtual bool ReadAttachment(const std::function<bool(std::string_view)>& take) {
        (void)take;
        return false;
    }
};

// Opens the texts of one run. The run opens each input twice (counting its lines, then
// converting them) and each header or footer file once per page, all through one TextSources,
// so an implementation may keep what it learnt of a file (its encoding) between the opens.
class TextSources {
public:
    virtual ~TextSources() = default;
    // Opens `path` as `role`. Returns nullptr and sets `error` to an errno value when it cannot.
    [[nodiscard]] virtual std::unique_ptr<TextSource> Open(const std::string& path, TextRole role,
                                                           const TextOptions& options,
                                                           int& error) = 0;

    // Counts the lines that Open would give, for the run's line progress. Returns false and
    // sets `error` when the text cannot be opened or read. The default reads the text through
    // Open; an implementation that can count without making lines may do better.
    [[nodiscard]] virtual bool CountLines(const std::string& path, TextRole role,
                                          const TextOptions& options, std::int64_t& count,
                                          int& error);

    // Mail mode: opens the inputs `paths` as one mail text, their messages in the order
    // `options.order` asks for across all of them (MessageInfo::input tells where each comes
    // from). Returns nullptr and sets `error`, and `failed` to the index of the input, when it
    // cannot. The default gives the texts Open gives, one after the other, in archive order.
    [[nodiscard]] virtual std::unique_ptr<TextSource>
    OpenMail(const std::vector<std::string>& paths, const TextOptions& options, int& error,
             std::size_t& failed);

    // Mail mode: counts the messages OpenMail would give, for the run's progress. Returns false
    // and sets `error` and `failed` when an input cannot be read. The default counts the
    // Message items OpenMail gives.
    [[nodiscard]] virtual bool CountMessages(const std::vector<std::string>& paths,
                                             const TextOptions& options, std::int64_t& count,
                                             int& error, std::size_t& failed);
};

// The texts of a run read as code page 932: what a run reads through when it is given no other
// TextSources. Into Shift_JIS pages the bytes pass unchanged; into UTF-8 pages they are
// converted, an invalid byte as U+FFFD. Lines end as LineReader ends them; the input encoding
// is not looked at and mail is not decoded.
[[nodiscard]] TextSources& ByteTextSources();

} // namespace quorvane::engine
