#pragma once

#include "sources/gmime_support.h"
#include "sources/mail_decoding.h"
#include "sources/part_content.h"
#include "sources/text_lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::sources {

// What the thread index needs of a message, decoded, in UTF-8.
struct MessageSummary {
    std::string messageId;               // without the angle brackets
    std::string inReplyTo;               // the first message id of In-Reply-To
    std::vector<std::string> references; // oldest first
    std::string subject;
    std::string from;
    std::string date;

    void Clear() { *this = MessageSummary(); }
};

// Turns a parsed message into the lines the run reads, in UTF-8:
//   - every header line in its order, unfolded and decoded: "Name: value";
//   - an empty line;
//   - the body: each inline text/plain part decoded (transfer encoding, then charset, detected
//     where the label is missing or wrong); in multipart/alternative only the text/plain part,
//     or else the HTML one; an HTML part not offered as plain text as its text; every other
//     part one line "[添付] name (type, size)", the size the decoded bytes, "1,234 バイト".
class MessageLines {
public:
    void Add(GMimeMessage* message, TextLines& lines, MessageSummary& summary);

    // A stretch of an archive that GMime cannot read as a message: its lines as a text, in the
    // encoding detection finds.
    void AddUnparsed(std::string_view bytes, TextLines& lines);

private:
    void AddHeaders(GMimeMessage* message, TextLines& lines, MessageSummary& summary);
    void AddPart(GMimeObject* part, TextLines& lines);
    void AddAlternative(GMimeMultipart* alternative, TextLines& lines);
    void AddText(GMimePart* part, bool html, TextLines& lines);
    void AddAttachment(GMimeObject* part, TextLines& lines);

    MailDecoding decoding_;
    PartContent partContent_;
    std::string content_; // reused for every part
    std::string utf8_;
};

// "1,234 バイト": a size as the attachment lines give it.
[[nodiscard]] std::string FormatAttachmentSize(std::uint64_t bytes);

} // namespace quorvane::sources
