/*
 * Turns one message of a mail input into a DecodedMessage. Decode outlines the span, parses it
 * with GMime from a stream over the file's pieces, adds the message's info and walks the MIME tree
 * with AddPart. Text is decoded to UTF-8 and gathered in lines_, which Flush turns into a Line
 * entry in the page encoding before any other entry is added, so entries keep the message's order.
 * Alternatives show one part and list the others' non-text parts as attachments; forwarded
 * messages are framed by ForwardBegin and ForwardEnd; very long plain parts become streamed
 * entries.
 */
#include "sources/message_decoder.h"

#include "engine/texts/page_encoding.h"
#include "engine/texts/utf8_text.h"
#include "sources/attachment_name.h"
#include "sources/html_text.h"
#include "sources/mail_page_text.h"
#include "sources/message_info.h"
#include "sources/message_outline.h"
#include "sources/message_stream.h"

#include <cerrno>

namespace quorvane::sources {
namespace {

bool IsAttachmentDisposition(GMimeObject* part) {
    GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(part);
    return disposition && g_mime_content_disposition_is_attachment(disposition);
}

bool IsType(GMimeObject* part, const char* type, const char* subtype) {
    GMimeContentType* contentType = g_mime_object_get_content_type(part);
    return contentType && g_mime_content_type_is_type(contentType, type, subtype);
}

bool IsInlineText(GMimeObject* part, const char* subtype) {
    return GMIME_IS_PART(part) && IsType(part, "text", subtype) && !IsAttachmentDisposition(part);
}

std::string MimeType(GMimeObject* part) {
    GMimeContentType* contentType = g_mime_object_get_content_type(part);
    char* type = contentType ? g_mime_content_type_get_mime_type(contentType) : nullptr;
    // A part without a content type is given as application/octet-stream; the type string from
    // GMime is freed once copied.
    std::string lower = type ? type : "application/octet-stream";
    g_free(type);
    for (char& c : lower)
        c = g_ascii_tolower(c);
    return lower;
}

// True when the lines (each ended by LF) hold nothing but blanks, ideographic ones too.
bool BlankLines(std::string_view text) {
    constexpr std::string_view kIdeographicSpace = "\u3000";
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')
            ++i;
        else if (text.substr(i, kIdeographicSpace.size()) == kIdeographicSpace)
            i += kIdeographicSpace.size();
        else
            return false;
    }
    return true;
}

// The HTML alternative of a multipart/alternative: a text/html part, or a multipart (such as
// multipart/related, HTML with its pictures) that holds one.
bool HoldsHtml(GMimeObject* part, std::size_t depth = 0) {
    if (IsInlineText(part, "html"))
        return true;
    // Below a depth of 8 nesting the search stops, and the part counts as holding no HTML.
    if (!GMIME_IS_MULTIPART(part) || depth > 8)
        return false;
    GMimeMultipart* multipart = GMIME_MULTIPART(part);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
        if (HoldsHtml(g_mime_multipart_get_part(multipart, i), depth + 1))
            return true;
    return false;
}

GMimeParserOptions* NewParserOptions() {
    EnsureGMime();
    GMimeParserOptions* options = g_mime_parser_options_new();
    // Raw 8-bit parameter values (file names) from Japanese mailers are mostly Shift_JIS.
    const char* charsets[] = {"UTF-8", "CP932", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, charsets);
    return options;
}

} // namespace

MessageDecoder::MessageDecoder(const engine::TextOptions& options)
    : options_(options), parserOptions_(NewParserOptions()), parser_(g_mime_parser_new()) {}

MessageDecoder::~MessageDecoder() {
    g_mime_parser_options_free(parserOptions_);
}

std::string MessageDecoder::PageText(std::string_view utf8) const {
    std::string text;
    engine::AppendPageText(utf8, options_.page, text);
    return text;
}

std::string MessageDecoder::MailText(std::string_view utf8) const {
    std::string text;
    AppendMailPageText(utf8, options_.page, text);
    return text;
}

void MessageDecoder::Flush() {
    // An empty buffer adds nothing, so no empty Line entry is made. Unescaped UTF-8 is swapped in
    // whole when out.text is still empty, appended otherwise; else it is converted to the page
    // encoding. The entry spans exactly the text just added.
    if (lines_.Empty())
        return;
    DecodedMessage& out = *out_;
    const std::size_t begin = out.text.size();
    // The decoders give valid UTF-8, which a UTF-8 page takes as it stands when it holds no "&".
    const bool asItStands =
        options_.page == engine::PageEncoding::Utf8 && !NeedsMailEscape(lines_.Text());
    if (asItStands && out.text.empty())
        lines_.SwapText(out.text);
    else if (asItStands)
        out.text += lines_.Text();
    else
        AppendMailPageText(lines_.Text(), options_.page, out.text);
    out.entries.push_back({engine::TextItem::Line, begin, out.text.size(), 0});
    lines_.Clear();
}

void MessageDecoder::AddNotice(std::string_view utf8) {
    Flush();
    DecodedMessage& out = *out_;
    const std::size_t begin = out.text.size();
    AppendMailPageText(utf8, options_.page, out.text);
    out.entries.push_back({engine::TextItem::Notice, begin, out.text.size(), 0});
}

// Identifiers go through PageText and readable fields through MailText; the entry's index is the
// info's slot in infos, so the Message entry added first in Decode points at infos[0].
void MessageDecoder::AddInfo(engine::TextItem kind, const engine::MessageInfo& utf8) {
    Flush();
    engine::MessageInfo info;
    info.number = utf8.number;
    info.input = utf8.input;
    info.messageId = PageText(utf8.messageId);
    info.inReplyTo = PageText(utf8.inReplyTo);
    for (const std::string& id : utf8.references)
        info.references.push_back(PageText(id));
    info.subject = MailText(utf8.subject);
    info.from = MailText(utf8.from);
    info.date = MailText(utf8.date);
    info.hasTime = utf8.hasTime;
    info.time = utf8.time;
    for (const engine::MailHeader& header : utf8.headers)
        info.headers.push_back({header.name, MailText(header.value)});
    DecodedMessage& out = *out_;
    out.entries.push_back({kind, 0, 0, static_cast<std::uint32_t>(out.infos.size())});
    out.infos.push_back(std::move(info));
}

bool MessageDecoder::Decode(const std::shared_ptr<MailInput>& input, const MessageSpan& span,
                            DecodedMessage& out, int& error,
                            std::shared_ptr<FileBlocks> laterReads) {
    // Cleared rather than made anew, so that the buffers serve message after message.
    out.entries.clear();
    out.text.clear();
    out.infos.clear();
    out.attachments.clear();
    out.streams.clear();
    out.message.reset();
    out.input = input;
    out_ = &out;
    lines_.Clear();
    MessageOutline outline;
    if (!OutlineMessage(input->window(), span, input->crOnly(), outline)) {
        // A failed outline reports the window's error, or EIO when the window has none.
        error = input->window().Error() != 0 ? input->window().Error() : EIO;
        return false;
    }
    auto bytes =
        std::make_shared<MessageBytes>(input->blocks(), std::move(outline.pieces), input->crOnly());
    GObjectPtr<GMimeStream> stream(NewMessageStream(bytes, true));
    g_mime_parser_init_with_stream(parser_.get(), stream.get());
    g_mime_parser_set_format(parser_.get(), GMIME_FORMAT_MESSAGE);
    out.message.reset(g_mime_parser_construct_message(parser_.get(), parserOptions_));

    engine::MessageInfo info;
    decoding_.SetCarrier(Carrier::None);
    if (out.message)
        ReadMessageInfo(out.message.get(), options_.mailHeaders, decoding_, info);
    // Set after ReadMessageInfo, so even a message GMime could not parse carries its input index.
    info.input = input->index();
    AddInfo(engine::TextItem::Message, info);
    for (const std::string& notice : outline.headNotices)
        AddNotice(notice);
    if (outline.textBodyStart >= 0) {
        // The body of a multipart without parts, read from the file as it stands.
        auto body = std::make_shared<MessageBytes>(
            input->blocks(),
            std::vector<ViewPiece>{
                {outline.textBodyStart, outline.textBodyEnd - outline.textBodyStart, {}}},
            input->crOnly());
        content_.resize(static_cast<std::size_t>(body->Length()));
        std::size_t got = 0;
        // The whole body is read into content_; a read of zero bytes before the end counts as EIO.
        while (got < content_.size()) {
            const ssize_t read = body->Read(static_cast<std::int64_t>(got), content_.data() + got,
                                            content_.size() - got);
            if (read <= 0) {
                error = read < 0 ? errno : EIO;
                return false;
            }
            got += static_cast<std::size_t>(read);
        }
        DecodeRawText(content_, outline.textBodyCharset, lines_);
    } else if (out.message) {
        if (GMimeObject* body = g_mime_message_get_mime_part(out.message.get()))
            AddPart(body, 0);
    }
    for (const std::string& notice : outline.tailNotices)
        AddNotice(notice);
    Flush();
    out_ = nullptr;
    // Read errors in the message's bytes are checked after the parse and the walk, and fail the
    // whole message.
    if (bytes->Error() != 0) {
        error = bytes->Error();
        return false;
    }
    if (laterReads)
        bytes->ReadThrough(std::move(laterReads));
    return true;
}

void MessageDecoder::AddPart(GMimeObject* part, std::size_t depth) {
    if (GMIME_IS_MULTIPART(part)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(part);
        const int count = g_mime_multipart_get_count(multipart);
        if (count == 0) {
            // No boundary, or no part after it: what it holds is its text.
            if (const char* text = g_mime_multipart_get_prologue(multipart))
                DecodeRawText(text, "", lines_);
            return;
        }
        if (IsType(part, "multipart", "alternative")) {
            AddAlternative(multipart, depth);
            return;
        }
        // Other multiparts show every part in turn, one level deeper.
        for (int i = 0; i < count; ++i)
            AddPart(g_mime_multipart_get_part(multipart, i), depth + 1);
        return;
    }
    // A message part counts as forwarded only when it holds a parsed message; otherwise it is
    // listed as an attachment.
    if (GMIME_IS_MESSAGE_PART(part) && g_mime_message_part_get_message(GMIME_MESSAGE_PART(part))) {
        AddForwarded(GMIME_MESSAGE_PART(part), depth);
        return;
    }
    if (IsInlineText(part, "plain"))
        DecodeText(GMIME_PART(part), false, lines_);
    else if (IsInlineText(part, "html"))
        DecodeText(GMIME_PART(part), true, lines_);
    else
        AddAttachment(part);
}

// The first inline plain part is preferred, then the first part holding HTML, then a nested
// multipart, then the first part. With plain and HTML, plain is shown unless blank; with HTML and
// an image, HTML is shown and the image listed as an attachment.
void MessageDecoder::AddAlternative(GMimeMultipart* alternative, std::size_t depth) {
    const int count = g_mime_multipart_get_count(alternative);
    GMimeObject* plain = nullptr;
    GMimeObject* html = nullptr;
    GMimeObject* nested = nullptr;
    for (int i = 0; i < count; ++i) {
        GMimeObject* part = g_mime_multipart_get_part(alternative, i);
        if (!plain && IsInlineText(part, "plain"))
            plain = part;
        else if (!html && HoldsHtml(part))
            html = part;
        else if (!nested && GMIME_IS_MULTIPART(part))
            nested = part;
    }
    GMimeObject* chosen = plain    ? plain
                          : html   ? html
                          : nested ? nested
                                   : g_mime_multipart_get_part(alternative, 0);
    // A plain part long enough to stream is not decoded to test for blanks and is shown as it is;
    // otherwise it goes into a local TextLines, so nothing reaches lines_ before the choice is
    // made.
    if (plain && html && !StreamedText::Suits(GMIME_PART(plain))) {
        // A blank plain part beside an HTML part: the HTML is what the mail says.
        TextLines text;
        DecodeText(GMIME_PART(plain), false, text);
        if (BlankLines(text.Text())) {
            chosen = html;
            AddPart(html, depth + 1);
        } else {
            lines_.Append(text);
        }
    } else {
        AddPart(chosen, depth + 1);
    }
    // Parts not shown give only their non-text leaves as attachments, so a blank plain part passed
    // over adds nothing.
    for (int i = 0; i < count; ++i) {
        GMimeObject* part = g_mime_multipart_get_part(alternative, i);
        if (part != chosen)
            AddAttachmentsOf(part);
    }
}

void MessageDecoder::AddAttachmentsOf(GMimeObject* part) {
    if (GMIME_IS_MULTIPART(part)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(part);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            AddAttachmentsOf(g_mime_multipart_get_part(multipart, i));
    } else if (!IsInlineText(part, "plain") && !IsInlineText(part, "html")) {
        AddAttachment(part);
    }
}

void MessageDecoder::AddForwarded(GMimeMessagePart* forwarded, std::size_t depth) {
    GMimeMessage* message = g_mime_message_part_get_message(forwarded);
    engine::MessageInfo info;
    // The forwarded headers may change the carrier; the outer one is restored at the end so parts
    // after the forward decode as before.
    const Carrier outer = decoding_.carrier();
    ReadMessageInfo(message, options_.mailHeaders, decoding_, info);
    info.input = out_->infos.front().input;
    AddInfo(engine::TextItem::ForwardBegin, info);
    if (GMimeObject* body = g_mime_message_get_mime_part(message))
        AddPart(body, depth + 1);
    // Flushed before ForwardEnd so the forward's lines stay inside its frame.
    Flush();
    out_->entries.push_back({engine::TextItem::ForwardEnd, 0, 0, 0});
    decoding_.SetCarrier(outer);
}

void MessageDecoder::AddAttachment(GMimeObject* part) {
    Flush();
    MessageAttachment attachment;
    attachment.info.name = AttachmentNameOf(part);
    attachment.info.type = MimeType(part);
    attachment.info.size = DecodedSize(part);
    // A reference to the part is held so ReadAttachment can read it after Decode returns.
    attachment.part.reset(GMIME_OBJECT(g_object_ref(part)));
    DecodedMessage& out = *out_;
    out.entries.push_back(
        {engine::TextItem::Attachment, 0, 0, static_cast<std::uint32_t>(out.attachments.size())});
    out.attachments.push_back(std::move(attachment));
}

std::uint64_t MessageDecoder::DecodedSize(GMimeObject* part) {
    // A leaf part gives its content's decoded size; anything else gives the size of its written
    // form, counted by writing it into a null stream.
    if (GMIME_IS_PART(part)) {
        GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
        return content ? partContent_.DecodedSize(content) : 0;
    }
    GObjectPtr<GMimeStream> counter(g_mime_stream_null_new());
    (void)g_mime_object_write_to_stream(part, nullptr, counter.get());
    return GMIME_STREAM_NULL(counter.get())->written;
}

bool MessageDecoder::NextStreamedLine(StreamedText& text, std::string_view& line, int& error) {
    return text.Next(decoding_, line, error);
}

bool MessageDecoder::ReadAttachment(GMimeObject* part,
                                    const std::function<bool(std::string_view)>& take, int& error) {
    // A leaf without content reads as done and empty; any other object is written whole into
    // memory and handed to take in one call.
    if (GMIME_IS_PART(part)) {
        GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
        return !content || partContent_.Stream(content, take, error);
    }
    GByteArray* bytes = g_byte_array_new();
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(bytes)); // owns bytes
    (void)g_mime_object_write_to_stream(part, nullptr, stream.get());
    return take(std::string_view(reinterpret_cast<const char*>(bytes->data), bytes->len));
}

void MessageDecoder::DecodeText(GMimePart* part, bool html, TextLines& lines) {
    // Only plain text bound for lines_ is streamed; text decoded into another TextLines, as in
    // AddAlternative, is always decoded whole.
    if (!html && &lines == &lines_ && StreamedText::Suits(part)) {
        // Too long to hold: its lines are decoded as they are read.
        Flush();
        DecodedMessage& out = *out_;
        MessageEntry entry{engine::TextItem::Line, 0, 0,
                           static_cast<std::uint32_t>(out.streams.size())};
        entry.streamed = true;
        out.entries.push_back(entry);
        out.streams.push_back(
            std::make_unique<StreamedText>(part, options_.page, decoding_.carrier()));
        return;
    }
    content_.clear();
    if (GMimeDataWrapper* content = g_mime_part_get_content(part))
        partContent_.Decode(content, content_);
    // Without a charset parameter an empty label is passed.
    const char* label = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    utf8_.clear();
    decoding_.DecodeLabelled(label ? label : "", content_, utf8_);
    if (html)
        AddHtmlText(utf8_, lines);
    else
        lines.AddText(utf8_);
}

void MessageDecoder::DecodeRawText(std::string_view bytes, std::string_view label,
                                   TextLines& lines) {
    utf8_.clear();
    decoding_.DecodeLabelled(label, bytes, utf8_);
    lines.AddText(utf8_);
}

} // namespace quorvane::sources
