#include "sources/attachment_name.h"

#include "engine/texts/utf8_text.h"

#include <string_view>

namespace quorvane::sources {
namespace {

// An encoded NUL is read as a control no file name needs (SUB): GMime hands names over as C
// strings, which a NUL would end.
constexpr std::string_view kNulStandIn = "%1A";
constexpr char kNulByte = '\x1A';

// The raw value of the header `name` of `part`, or "" when it has none.
std::string RawHeader(GMimeObject* part, const char* name) {
    GMimeHeaderList* headers = g_mime_object_get_header_list(part);
    GMimeHeader* header = headers ? g_mime_header_list_get_header(headers, name) : nullptr;
    const char* raw = header ? g_mime_header_get_raw_value(header) : nullptr;
    return raw ? std::string(raw) : std::string();
}

// `raw` with each encoded NUL ("%00") made kNulStandIn, or "" when it holds none.
std::string WithNulsStoodIn(std::string raw) {
    bool found = false;
    for (std::size_t at = raw.find("%00"); at != std::string::npos; at = raw.find("%00", at)) {
        raw.replace(at, 3, kNulStandIn);
        found = true;
    }
    return found ? raw : std::string();
}

// The file name parameter of the header value `raw` (a Content-Disposition's "filename" or a
// Content-Type's "name"), read with its encoded NULs stood in; `found` is false when the name
// encodes no NUL.
std::string NameWithNuls(const std::string& raw, bool disposition, bool& found) {
    found = false;
    const std::string stoodIn = WithNulsStoodIn(raw);
    if (stoodIn.empty())
        return {};
    std::string name;
    if (disposition) {
        GObjectPtr<GMimeContentDisposition> parsed(
            g_mime_content_disposition_parse(nullptr, stoodIn.c_str()));
        if (const char* value =
                parsed ? g_mime_content_disposition_get_parameter(parsed.get(), "filename")
                       : nullptr)
            name = value;
    } else {
        GObjectPtr<GMimeContentType> parsed(g_mime_content_type_parse(nullptr, stoodIn.c_str()));
        if (const char* value =
                parsed ? g_mime_content_type_get_parameter(parsed.get(), "name") : nullptr)
            name = value;
    }
    // "%00" written as it is, outside an encoded value, is no NUL.
    found = name.find(kNulByte) != std::string::npos;
    return name;
}

} // namespace

std::string AttachmentNameOf(GMimeObject* part) {
    const char* name = g_mime_object_get_content_disposition_parameter(part, "filename");
    const bool fromDisposition = name != nullptr;
    if (!name && GMIME_IS_PART(part))
        name = g_mime_part_get_filename(GMIME_PART(part));
    std::string out;
    if (!name)
        return out;
    bool found = false;
    const std::string withNuls =
        fromDisposition ? NameWithNuls(RawHeader(part, "Content-Disposition"), true, found)
                        : NameWithNuls(RawHeader(part, "Content-Type"), false, found);
    if (!found) {
        engine::AppendValidUtf8(name, out);
        return out;
    }
    std::string valid;
    engine::AppendValidUtf8(withNuls, valid);
    for (char c : valid) {
        if (c == kNulByte)
            out += "\uFFFD";
        else
            out += c;
    }
    return out;
}

} // namespace quorvane::sources
