/*
 * Renders a parsed message as display lines and fills a MessageSummary on the way. Add writes the
 * header block, an empty line, then walks the MIME tree: multiparts are recursed,
 * multipart/alternative picks one branch, inline text/plain and text/html leaves are decoded to
 * text, and every other part becomes one attachment line with its name, type and size. All header
 * values share one charset chosen from the raw 8-bit bytes of the whole block, while each body
 * part is decoded by its own label. The content_ and utf8_ buffers are cleared and refilled for
 * each part.
 */
#include "sources/message_lines.h"

#include "engine/utf8_text.h"
#include "sources/ascii_scan.h"
#include "sources/header_text.h"
#include "sources/html_text.h"

#include <algorithm>
#include <strings.h>

namespace quorvane::sources {
namespace {

bool IsAttachment(GMimeObject* part) {
    GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(part);
    return disposition && g_mime_content_disposition_is_attachment(disposition);
}

bool IsType(GMimeObject* part, const char* type, const char* subtype) {
    GMimeContentType* contentType = g_mime_object_get_content_type(part);
    return contentType && g_mime_content_type_is_type(contentType, type, subtype);
}

bool IsInlineText(GMimeObject* part, const char* subtype) {
    // Only leaf parts count, and a text part marked as an attachment is listed as an attachment
    // rather than shown.
    return GMIME_IS_PART(part) && IsType(part, "text", subtype) && !IsAttachment(part);
}

std::string MimeType(GMimeObject* part) {
    GMimeContentType* contentType = g_mime_object_get_content_type(part);
    char* type = contentType ? g_mime_content_type_get_mime_type(contentType) : nullptr;
    // A part with no content type is listed as application/octet-stream; GMime's string is freed
    // after the copy and the result lowercased, so "Text/HTML" shows as "text/html".
    std::string lower = type ? type : "application/octet-stream";
    g_free(type);
    for (char& c : lower)
        c = g_ascii_tolower(c);
    return lower;
}

// The ids of a References or In-Reply-To header, in their order.
std::vector<std::string> MessageIds(GMimeHeaderList* headers, const char* name) {
    std::vector<std::string> ids;
    GMimeHeader* header = g_mime_header_list_get_header(headers, name);
    const char* raw = header ? g_mime_header_get_raw_value(header) : nullptr;
    if (!raw)
        return ids;
    // GMime's own parser splits the value, with default options; each id is then made valid UTF-8.
    GMimeReferences* references = g_mime_references_parse(nullptr, raw);
    if (!references)
        return ids;
    for (int i = 0; i < g_mime_references_length(references); ++i)
        engine::AppendValidUtf8(g_mime_references_get_message_id(references, i),
                                ids.emplace_back());
    g_mime_references_free(references);
    return ids;
}

// The header lines of a message in their order. GMime keeps the Content- headers with the
// message's body part, apart from the others; their offsets in the file give the order back.
std::vector<GMimeHeader*> HeaderBlock(GMimeMessage* message) {
    std::vector<GMimeHeader*> block;
    auto collect = [&](GMimeObject* object) {
        GMimeHeaderList* list = object ? g_mime_object_get_header_list(object) : nullptr;
        const int count = list ? g_mime_header_list_get_count(list) : 0;
        for (int i = 0; i < count; ++i)
            block.push_back(g_mime_header_list_get_header_at(list, i));
    };
    collect(GMIME_OBJECT(message));
    collect(g_mime_message_get_mime_part(message));
    // Same ordering as the header block needs: sorted by file offset, with neighbours at an equal
    // non-negative offset kept once.
    std::stable_sort(block.begin(), block.end(), [](GMimeHeader* a, GMimeHeader* b) {
        return g_mime_header_get_offset(a) < g_mime_header_get_offset(b);
    });
    block.erase(std::unique(block.begin(), block.end(),
                            [](GMimeHeader* a, GMimeHeader* b) {
                                return g_mime_header_get_offset(a) == g_mime_header_get_offset(b) &&
                                       g_mime_header_get_offset(a) >= 0;
                            }),
                block.end());
    return block;
}

// The charset label of the message's first body part, or "".
std::string_view BodyCharsetLabel(GMimeMessage* message) {
    GMimeObject* part = g_mime_message_get_mime_part(message);
    // Follows first children down to a leaf, whose charset label, if any, is offered for the raw
    // header bytes.
    while (part && GMIME_IS_MULTIPART(part) &&
           g_mime_multipart_get_count(GMIME_MULTIPART(part)) > 0)
        part = g_mime_multipart_get_part(GMIME_MULTIPART(part), 0);
    const char* label = part ? g_mime_object_get_content_type_parameter(part, "charset") : nullptr;
    return label ? label : "";
}

} // namespace

std::string FormatAttachmentSize(std::uint64_t bytes) {
    std::string digits = std::to_string(bytes);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit with a multiple of three digits from it to the end, never
        // before the first: 1234567 gives "1,234,567 バイト", 123456 gives "123,456 バイト".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + " バイト";
}

void MessageLines::Add(GMimeMessage* message, TextLines& lines, MessageSummary& summary) {
    // Cleared first, since AddHeaders fills a summary field only while it is still empty.
    summary.Clear();
    AddHeaders(message, lines, summary);
    lines.AddEmpty();
    if (GMimeObject* body = g_mime_message_get_mime_part(message))
        AddPart(body, lines);
}

void MessageLines::AddHeaders(GMimeMessage* message, TextLines& lines, MessageSummary& summary) {
    // Only the message's own list: In-Reply-To and References are looked up there, not among the
    // body part's headers.
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
    const std::vector<GMimeHeader*> block = HeaderBlock(message);

    // Raw 8-bit header text has no label of its own. The mailer that wrote it raw most likely
    // wrote the body in the same charset, so the body's label is taken when the header bytes
    // bear it out; otherwise the header block as a whole is detected.
    std::string raw8Bit;
    // The names and raw values of every header holding 8-bit bytes are pooled, so one charset is
    // chosen for the whole block from more bytes than any single field gives.
    for (GMimeHeader* header : block) {
        for (const char* raw :
             {g_mime_header_get_name(header), g_mime_header_get_raw_value(header)})
            if (raw && !IsSevenBit(raw))
                raw8Bit += raw;
    }
    // With no 8-bit byte anywhere, Choose is not called and the default Charset is used.
    const Charset rawCharset =
        raw8Bit.empty() ? Charset{} : decoding_.Choose(BodyCharsetLabel(message), raw8Bit);

    std::string line;
    for (GMimeHeader* header : block) {
        const char* name = g_mime_header_get_name(header);
        const char* raw = g_mime_header_get_raw_value(header);
        const std::string value =
            DecodeHeaderValue(UnfoldHeaderValue(raw ? raw : ""), rawCharset, decoding_);
        line.clear();
        if (name && !IsSevenBit(name))
            decoding_.Decode(rawCharset, name, line); // "件名" from a Japanese mailer
        else
            line = name ? name : "";
        line += ':';
        // An empty value gives "Name:" with no trailing space.
        if (!value.empty()) {
            line += ' ';
            line += value;
        }
        lines.Add(line);
        auto keep = [&](const char* field, std::string& into) {
            // A field keeps the first non-empty value it gets: a later duplicate cannot replace
            // it, but one following an empty occurrence can fill it.
            if (into.empty() && name && strcasecmp(name, field) == 0)
                into = value;
        };
        keep("Subject", summary.subject);
        keep("From", summary.from);
        keep("Date", summary.date);
    }
    if (const char* id = g_mime_message_get_message_id(message))
        engine::AppendValidUtf8(id, summary.messageId);
    if (headers) {
        std::vector<std::string> replyTo = MessageIds(headers, "In-Reply-To");
        if (!replyTo.empty())
            summary.inReplyTo = replyTo.front();
        summary.references = MessageIds(headers, "References");
    }
}

void MessageLines::AddPart(GMimeObject* part, TextLines& lines) {
    if (GMIME_IS_MULTIPART(part)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(part);
        // multipart/alternative shows one branch; any other multipart shows every child in order.
        if (IsType(part, "multipart", "alternative")) {
            AddAlternative(multipart, lines);
            return;
        }
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            AddPart(g_mime_multipart_get_part(multipart, i), lines);
        return;
    }
    // Anything that is not an inline text leaf, a forwarded message/rfc822 part included, becomes
    // an attachment line.
    if (IsInlineText(part, "plain"))
        AddText(GMIME_PART(part), false, lines);
    else if (IsInlineText(part, "html"))
        AddText(GMIME_PART(part), true, lines);
    else
        AddAttachment(part, lines);
}

void MessageLines::AddAlternative(GMimeMultipart* alternative, TextLines& lines) {
    const int count = g_mime_multipart_get_count(alternative);
    // An empty alternative adds nothing.
    if (count == 0)
        return;
    GMimeObject* html = nullptr;
    GMimeObject* nested = nullptr;
    // The first inline text/plain wins at once; otherwise the first inline text/html, then the
    // first nested multipart, then the first part whatever it is. For html followed by plain, the
    // plain part is shown.
    for (int i = 0; i < count; ++i) {
        GMimeObject* part = g_mime_multipart_get_part(alternative, i);
        if (IsInlineText(part, "plain")) {
            AddPart(part, lines);
            return;
        }
        if (!html && IsInlineText(part, "html"))
            html = part;
        if (!nested && GMIME_IS_MULTIPART(part))
            nested = part;
    }
    AddPart(html ? html : nested ? nested : g_mime_multipart_get_part(alternative, 0), lines);
}

void MessageLines::AddText(GMimePart* part, bool html, TextLines& lines) {
    // Cleared first so that a part without content gives empty text instead of the previous part's
    // bytes.
    content_.clear();
    if (GMimeDataWrapper* content = g_mime_part_get_content(part))
        partContent_.Decode(content, content_);
    const std::string_view bytes = content_;
    const char* label = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    utf8_.clear();
    // With no charset parameter the empty label is passed, leaving the charset to DecodeLabelled
    // alone.
    decoding_.DecodeLabelled(label ? label : "", bytes, utf8_);
    if (html)
        AddHtmlText(utf8_, lines);
    else
        lines.AddText(utf8_);
}

void MessageLines::AddAttachment(GMimeObject* part, TextLines& lines) {
    std::uint64_t size = 0;
    const char* name = nullptr;
    // Leaf parts give their filename and the size of their content once decoded.
    if (GMIME_IS_PART(part)) {
        name = g_mime_part_get_filename(GMIME_PART(part));
        if (GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part)))
            size = partContent_.DecodedSize(content);
    } else {
        // Non-leaf parts are asked for the disposition's filename parameter; a multipart keeps
        // size 0.
        name = g_mime_object_get_content_disposition_parameter(part, "filename");
        if (GMIME_IS_MESSAGE_PART(part)) {
            if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part))) {
                // The inner message is written to a null stream, which only counts bytes, so its
                // size is the length GMime writes it out at.
                GObjectPtr<GMimeStream> counter(g_mime_stream_null_new());
                (void)g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, counter.get());
                size = GMIME_STREAM_NULL(counter.get())->written;
            }
        }
    }
    // Gives "[添付] photo.jpg (image/jpeg, 12,345 バイト)", or "[添付] (application/pdf, 0 バイト)" when
    // there is no name; the filename and type are made valid UTF-8 first.
    std::string line = "[添付] ";
    if (name && *name) {
        engine::AppendValidUtf8(name, line);
        line += ' ';
    }
    line += '(';
    engine::AppendValidUtf8(MimeType(part), line);
    line += ", ";
    line += FormatAttachmentSize(size);
    line += ')';
    lines.Add(line);
}

void MessageLines::AddUnparsed(std::string_view bytes, TextLines& lines) {
    // Bytes with no MIME structure are decoded with an empty label, so their charset is left to
    // DecodeLabelled.
    utf8_.clear();
    decoding_.DecodeLabelled("", bytes, utf8_);
    lines.AddText(utf8_);
}

} // namespace quorvane::sources
