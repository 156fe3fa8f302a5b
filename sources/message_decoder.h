#pragma once

#include "engine/interfaces/text_source.h"
#include "sources/decoded_message.h"
#include "sources/mail_decoding.h"
#include "sources/mail_input.h"
#include "sources/mail_scanner.h"
#include "sources/part_content.h"
#include "sources/text_lines.h"

#include <memory>
#include <string>
#include <string_view>

namespace quorvane::sources {

// Decodes one message at a time into what the mail text gives of it (DecodedMessage): its
// description (MessageInfo), then its body:
//   - inline text/plain parts decoded (transfer encoding, then charset, detected where the
//     label is missing or wrong), HTML parts not offered as plain text as their text;
//   - in multipart/alternative the plain part, or the HTML one where the plain part is blank;
//     the attachments of the other alternatives (a decorated mail's pictures) after it;
//   - every other part an attachment, where it stands; a forwarded message (message/rfc822)
//     between ForwardBegin and ForwardEnd, as a message of its own;
//   - a multipart with no part to read: its text as a plain text part;
//   - notices where something is left out (header lines, parts past the bounds GMime is given).
//
// Each message is decoded on its own: a decoder keeps nothing of one message for the next but
// its charset converters, so decoders on several threads can share the work of one input.
class MessageDecoder {
public:
    explicit MessageDecoder(const engine::TextOptions& options);
    ~MessageDecoder();
    MessageDecoder(const MessageDecoder&) = delete;
    MessageDecoder& operator=(const MessageDecoder&) = delete;

    // Decodes the message at `span` of `input` into `out`. Returns false and sets `error` when
    // the file cannot be read. With `laterReads`, what is read of the message once Decode has
    // returned (its attachments) is read through those buffers, and `input`'s are free for the
    // next message: for a message that another thread reads on.
    [[nodiscard]] bool Decode(const std::shared_ptr<MailInput>& input, const MessageSpan& span,
                              DecodedMessage& out, int& error,
                              std::shared_ptr<FileBlocks> laterReads = nullptr);

    // The size in bytes of an attachment part as it decodes.
    [[nodiscard]] std::uint64_t DecodedSize(GMimeObject* part);

    // The next line of a text part streamed from a message this decoder decoded last.
    [[nodiscard]] bool NextStreamedLine(StreamedText& text, std::string_view& line, int& error);

    // Reads the decoded contents of an attachment part: see TextSource::ReadAttachment.
    [[nodiscard]] bool ReadAttachment(GMimeObject* part,
                                      const std::function<bool(std::string_view)>& take,
                                      int& error);

private:
    void AddPart(GMimeObject* part, std::size_t depth);
    void AddAlternative(GMimeMultipart* alternative, std::size_t depth);
    void AddAttachmentsOf(GMimeObject* part);
    void AddForwarded(GMimeMessagePart* forwarded, std::size_t depth);
    void AddAttachment(GMimeObject* part);
    void DecodeText(GMimePart* part, bool html, TextLines& lines);
    void DecodeRawText(std::string_view bytes, std::string_view label, TextLines& lines);
    void AddNotice(std::string_view utf8);
    void AddInfo(engine::TextItem kind, const engine::MessageInfo& utf8);
    void Flush();
    std::string PageText(std::string_view utf8) const;
    // A text the page shows: as PageText, with the mail's own "&" escaped.
    std::string MailText(std::string_view utf8) const;

    engine::TextOptions options_;
    GMimeParserOptions* parserOptions_;
    GObjectPtr<GMimeParser> parser_; // one for every message, since making one costs
    MailDecoding decoding_;
    PartContent partContent_;
    std::string content_; // reused for every part
    std::string utf8_;
    TextLines lines_; // body lines not yet in out_->text
    DecodedMessage* out_ = nullptr;
};

} // namespace quorvane::sources
