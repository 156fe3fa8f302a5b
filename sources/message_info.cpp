#include "sources/message_info.h"

#include "engine/texts/utf8_text.h"
#include "sources/ascii_scan.h"
#include "sources/carrier_emoji.h"
#include "sources/header_text.h"
#include "sources/mail_address.h"
#include "sources/mail_date.h"
#include "sources/message_stream.h"

#include <algorithm>
#include <strings.h>

namespace quorvane::sources {
namespace {

// The header fields of a message in their order. GMime keeps the Content- headers with the
// message's body part, apart from the others; their offsets give the order back.
std::vector<GMimeHeader*> HeaderFields(GMimeMessage* message) {
    std::vector<GMimeHeader*> block;
    auto collect = [&](GMimeObject* object) {
        GMimeHeaderList* list = object ? g_mime_object_get_header_list(object) : nullptr;
        const int count = list ? g_mime_header_list_get_count(list) : 0;
        for (int i = 0; i < count; ++i)
            block.push_back(g_mime_header_list_get_header_at(list, i));
    };
    // The message's own list is collected first, then the body part's; the stable sort keeps each
    // list's collected order among equal offsets, and a negative offset sorts ahead of every
    // offset in the file.
    collect(GMIME_OBJECT(message));
    collect(g_mime_message_get_mime_part(message));
    std::stable_sort(block.begin(), block.end(), [](GMimeHeader* a, GMimeHeader* b) {
        return g_mime_header_get_offset(a) < g_mime_header_get_offset(b);
    });
    // Neighbours with the same non-negative offset are taken as one field and only the first is
    // kept; fields with a negative offset are never merged, however many share it.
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
    // Follows first children down to a leaf or an empty multipart, so for mixed holding
    // alternative holding text/plain the text/plain's charset is taken.
    while (part && GMIME_IS_MULTIPART(part) &&
           g_mime_multipart_get_count(GMIME_MULTIPART(part)) > 0)
        part = g_mime_multipart_get_part(GMIME_MULTIPART(part), 0);
    const char* label = part ? g_mime_object_get_content_type_parameter(part, "charset") : nullptr;
    // The view refers to GMime's own string, with no copy made, so it is valid only while the
    // message is.
    return label ? label : "";
}

bool NameIs(GMimeHeader* header, std::string_view name) {
    const char* field = g_mime_header_get_name(header);
    // Whole-name and case-insensitive: "From" matches "FROM" but not "From-X", whose length
    // differs.
    return field && std::string_view(field).size() == name.size() &&
           strncasecmp(field, name.data(), name.size()) == 0;
}

std::string_view RawValue(GMimeHeader* header) {
    const char* raw = g_mime_header_get_raw_value(header);
    return raw ? raw : "";
}

bool AllBlank(std::string_view text) {
    // Empty text counts as blank as well.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

class HeaderDecoder {
public:
    HeaderDecoder(MailDecoding& decoding, std::string_view bodyLabel)
        : decoding_(decoding), bodyLabel_(bodyLabel) {}

    // The decoded text of an unfolded value.
    std::string Decode(std::string_view unfolded) {
        Charset raw;
        // 7-bit values keep the default Charset; only 8-bit bytes need one chosen, from the body
        // label and the value's own bytes.
        if (!IsSevenBit(unfolded))
            raw = decoding_.Choose(bodyLabel_, unfolded);
        std::string text = DecodeHeaderValue(unfolded, raw, decoding_);
        // A NUL in the header reached GMime as a stand-in, which keeps the rest of the value.
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            if (c == kNulStandIn)
                out += "\uFFFD";
            else
                out += c;
        }
        return out;
    }

private:
    MailDecoding& decoding_;
    std::string_view bodyLabel_;
};

} // namespace

std::vector<std::string> ReadMessageIds(std::string_view value) {
    std::vector<std::string> ids;
    for (std::size_t open = value.find('<'); open != std::string_view::npos;
         open = value.find('<', open + 1)) {
        const std::size_t close = value.find('>', open + 1);
        // An unclosed '<' ends the scan; ids found before it are kept.
        if (close == std::string_view::npos)
            break;
        std::string id;
        // Whitespace inside the brackets is dropped, so a folded "<ab\r\n c@x>" gives "abc@x".
        for (char c : value.substr(open + 1, close - open - 1))
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                id += c;
        // An empty pair "<>" gives no id.
        if (!id.empty())
            engine::AppendValidUtf8(id, ids.emplace_back());
        // The next search starts after this '>', so a '<' that came before it stays part of the
        // id, as in "<a<b>" giving "a<b".
        open = close;
    }
    // Once any '<' is present the bracket reading stands, even when it found nothing; only values
    // with no '<' fall through to the word reading.
    if (!ids.empty() || value.find('<') != std::string_view::npos)
        return ids;
    std::size_t start = 0;
    while (start < value.size()) {
        // Words end at whitespace or a comma: "a@x, b c@y" gives "a@x" and "c@y"; empty words
        // between separators hold no '@' and are skipped.
        const std::size_t stop = std::min(value.find_first_of(" \t\r\n,", start), value.size());
        const std::string_view word = value.substr(start, stop - start);
        if (word.find('@') != std::string_view::npos)
            engine::AppendValidUtf8(word, ids.emplace_back());
        start = stop + 1;
    }
    return ids;
}

void ReadMessageInfo(GMimeMessage* message, const std::vector<std::string>& chosen,
                     MailDecoding& decoding, engine::MessageInfo& info) {
    // first() returns the earliest field of that name in file order, so a repeated header is read
    // from its first occurrence.
    const std::vector<GMimeHeader*> fields = HeaderFields(message);
    auto first = [&](std::string_view name) -> GMimeHeader* {
        for (GMimeHeader* header : fields)
            if (NameIs(header, name))
                return header;
        return nullptr;
    };

    GMimeHeader* from = first("From");
    // The sender is read before anything is decoded so that SetCarrier applies to every value
    // decoded below, the subject included.
    const Mailbox sender = from ? ReadFirstMailbox(UnfoldHeaderValue(RawValue(from))) : Mailbox();
    decoding.SetCarrier(CarrierOfAddress(sender.address));
    HeaderDecoder decoder(decoding, BodyCharsetLabel(message));

    info.subject.clear();
    if (GMimeHeader* subject = first("Subject")) {
        info.subject = decoder.Decode(UnfoldHeaderValue(RawValue(subject)));
        // A subject of only spaces and tabs is reported as none.
        if (AllBlank(info.subject))
            info.subject.clear();
    }
    info.from.clear();
    if (from) {
        const std::string name = decoder.Decode(sender.name);
        // Falls back to the address when the display name is missing or blank.
        info.from = AllBlank(name) ? decoder.Decode(sender.address) : name;
    }
    info.date.clear();
    info.hasTime = false;
    info.time = 0;
    std::string dateText;
    if (GMimeHeader* date = first("Date")) {
        const std::string unfolded = UnfoldHeaderValue(RawValue(date));
        // A readable date takes ReadMailDate's own text and time; otherwise the raw value is
        // decoded as text and hasTime stays false.
        const MailDate read = ReadMailDate(unfolded);
        info.hasTime = read.readable;
        info.time = read.time;
        info.date = read.readable ? read.text : decoder.Decode(unfolded);
    }

    info.messageId.clear();
    // The id is GMime's own reading of the message id, not the raw field.
    if (const char* id = g_mime_message_get_message_id(message))
        engine::AppendValidUtf8(id, info.messageId);
    info.inReplyTo.clear();
    if (GMimeHeader* replyTo = first("In-Reply-To")) {
        std::vector<std::string> ids = ReadMessageIds(RawValue(replyTo));
        // Only the first id of In-Reply-To is kept.
        if (!ids.empty())
            info.inReplyTo = std::move(ids.front());
    }
    info.references.clear();
    if (GMimeHeader* references = first("References"))
        info.references = ReadMessageIds(RawValue(references));

    info.headers.clear();
    // Each chosen name the message has gives one entry, in the order of chosen and named as chosen
    // rather than as spelled in the mail; a name listed twice gives two entries.
    for (const std::string& name : chosen) {
        GMimeHeader* header = first(name);
        if (!header)
            continue;
        engine::MailHeader shown;
        shown.name = name;
        // Date and Subject reuse the values above, so the block shows the same formatted date and
        // blank-cleared subject.
        if (NameIs(header, "Date"))
            shown.value = info.date;
        else if (NameIs(header, "Subject"))
            shown.value = info.subject;
        else
            shown.value = decoder.Decode(UnfoldHeaderValue(RawValue(header)));
        info.headers.push_back(std::move(shown));
    }
}

} // namespace quorvane::sources
