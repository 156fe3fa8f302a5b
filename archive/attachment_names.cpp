#include "archive/attachment_names.h"

#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"

#include <array>

namespace quorvane::archive {

using namespace engine;

namespace {

// An extension longer than this is no extension a program would know a file by, so a long
// name is cut as a whole.
constexpr std::size_t kExtensionLimit = 32;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
    for (std::string_view choice : choices)
        if (text == choice)
            return true;
    return false;
}

// Where the extension of `name` starts (its last "."), or name.size() when it has none that
// could be kept whole.
std::size_t ExtensionStart(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kExtensionLimit)
        return name.size();
    return dot;
}

// The extension of `name` in lower case, without its ".".
std::string ExtensionOf(std::string_view name) {
    const std::size_t start = ExtensionStart(name);
    return start == name.size() ? std::string() : Lower(name.substr(start + 1));
}

// The longest start of the UTF-8 text `text` of at most `limit` bytes that cuts no character.
std::string_view Utf8Start(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// `stem` cut so that it and `tail` fit kSavedNameLimit bytes, then `tail`.
std::string Fit(std::string_view stem, std::string_view tail) {
    const std::size_t room = tail.size() < kSavedNameLimit ? kSavedNameLimit - tail.size() : 0;
    std::string name(Utf8Start(stem, room));
    name += tail;
    return name;
}

// `name` cut to kSavedNameLimit bytes, its extension kept.
std::string FitName(std::string_view name) {
    const std::size_t extension = ExtensionStart(name);
    return Fit(name.substr(0, extension), name.substr(extension));
}

// Characters a file name must not hold: folder separators, controls (C0, DEL, C1), and the
// marks that reorder text, with which "gpj.exe" can be made to read "exe.jpg".
bool IsUnsafe(char32_t c) {
    return c == '/' || c == '\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// `name` as valid UTF-8, with each character for which `replace` holds as "_".
template <typename Replace>
std::string Replaced(std::string_view name, Replace&& replace) {
    std::string valid;
    AppendValidUtf8(name, valid);
    std::string out;
    out.reserve(valid.size());
    std::string_view rest = valid;
    while (!rest.empty()) {
        char32_t c = 0;
        std::size_t length = DecodeUtf8Sequence(rest, c);
        if (length == 0) // cannot happen in valid UTF-8; keeps the loop finite regardless
            length = 1;
        if (replace(c))
            out += '_';
        else
            out.append(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    return out;
}

// The extension a file of `type` usually has, for an attachment without a name.
std::string_view ExtensionOfType(std::string_view type) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes = {{
        {"image/jpeg", ".jpg"},
        {"image/png", ".png"},
        {"image/gif", ".gif"},
        {"image/webp", ".webp"},
        {"application/pdf", ".pdf"},
        {"application/zip", ".zip"},
        {"text/plain", ".txt"},
        {"text/html", ".html"},
        {"text/calendar", ".ics"},
        {"message/rfc822", ".eml"},
    }};
    const std::string lower = Lower(type);
    for (const auto& [known, extension] : kTypes)
        if (lower == known)
            return extension;
    return {};
}

// Types that say nothing of what a file is.
bool IsUntyped(std::string_view type) {
    const std::string lower = Lower(type);
    return lower.empty() || lower == "application/octet-stream";
}

void AppendPercentEncoded(std::string_view bytes, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}

} // namespace

std::string FormatAttachmentSize(std::uint64_t bytes) {
    const std::string digits = std::to_string(bytes);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + " バイト";
}

std::string ShownAttachmentName(std::string_view name) {
    return Replaced(name, IsControl);
}

std::string WithEscapedAmpersands(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    return escaped;
}

std::string SafeAttachmentName(std::string_view name, std::string_view type,
                               std::uint64_t number) {
    std::string safe = Replaced(name, IsUnsafe);
    std::size_t first = 0;
    while (first < safe.size() && (safe[first] == '.' || safe[first] == ' '))
        ++first;
    std::size_t last = safe.size();
    while (last > first && safe[last - 1] == ' ')
        --last;
    safe = safe.substr(first, last - first);
    if (safe.empty())
        safe = "添付" + std::to_string(number) + std::string(ExtensionOfType(type));
    if (OpensAsPage(safe, type))
        return AsText(safe);
    return FitName(safe);
}

bool OpensAsPage(std::string_view name, std::string_view type) {
    const std::string lower = Lower(type);
    const bool pageType =
        IsOneOf(lower, {"text/html", "application/xhtml+xml", "image/svg+xml", "text/xml",
                        "application/xml", "text/xsl", "application/xslt+xml", "text/javascript",
                        "application/javascript", "application/x-javascript",
                        "application/ecmascript", "text/ecmascript", "text/jscript",
                        "message/rfc822"}) ||
        (lower.size() > 4 && lower.substr(lower.size() - 4) == "+xml");
    if (pageType)
        return true;
    return IsOneOf(ExtensionOf(name), {"htm", "html", "xhtml", "xht", "xhtm", "shtml", "shtm",
                                       "mht", "mhtml", "svg", "svgz", "xml", "xsl", "xslt", "js",
                                       "mjs", "hta", "eml"});
}

bool TypeLeftToContents(std::string_view name) {
    // Types that browsers take from these extensions and never guess anew from the contents.
    return !IsOneOf(ExtensionOf(name),
                    {"txt", "jpg", "jpeg", "png", "gif", "webp", "bmp", "ico", "avif", "pdf",
                     "zip", "gz", "csv", "json", "doc", "docx", "xls", "xlsx", "ppt", "pptx",
                     "odt", "ods", "odp", "mp3", "mp4", "m4a", "wav", "ogg", "webm", "mov",
                     "heic", "ics", "vcf"});
}

bool BeginsLikeMarkup(std::string_view start) {
    for (std::string_view mark : {"\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE"})
        if (start.substr(0, mark.size()) == mark) {
            start.remove_prefix(mark.size());
            break;
        }
    for (char c : start) {
        // UTF-16 text has a zero byte beside each ASCII character.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0')
            continue;
        return c == '<';
    }
    return false;
}

std::string AsText(std::string_view name) {
    const std::size_t extension = ExtensionStart(name);
    return Fit(name.substr(0, extension), std::string(name.substr(extension)) + ".txt");
}

std::string NumberedName(std::string_view name, std::uint64_t k) {
    const std::size_t extension = ExtensionStart(name);
    return Fit(name.substr(0, extension),
               "-" + std::to_string(k) + std::string(name.substr(extension)));
}

bool IsShownImage(std::string_view name, std::string_view type) {
    const std::string lower = Lower(type);
    if (IsOneOf(lower, {"image/jpeg", "image/pjpeg", "image/png", "image/gif", "image/webp"}))
        return true;
    return IsUntyped(type) && IsOneOf(ExtensionOf(name), {"jpg", "jpeg", "png", "gif", "webp"});
}

std::string AttachmentHref(std::string_view folder, std::uint64_t message,
                           std::string_view name) {
    std::string href;
    AppendPercentEncoded(folder, href);
    href += '/';
    href += std::to_string(message);
    href += '/';
    AppendPercentEncoded(name, href);
    return href;
}

} // namespace quorvane::archive
