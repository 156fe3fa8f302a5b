#include "settings/profile_text.h"

#include "engine/texts/cp932.h"

#include <cstdint>
#include <optional>

namespace quorvane::settings {
namespace {

constexpr std::string_view kEscapedAmpersand = "#38;";

// The characters that are stored as a numeric reference.
bool StoredAsReference(char32_t codePoint) {
    if (codePoint == U'\r' || codePoint == U'\n')
        return true;
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    return !engine::CanEncodeCp932(codePoint);
}

struct Reference {
    std::size_t escapes = 0; // "#38;" groups between the "&" and the reference proper
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes from the "&" to the final ";" inclusive
};

// Matches "&" ("#38;")* "#" N ";" at `pos`, where N is written in the canonical decimal form
// (no sign, no leading zero) of a character that is stored as a reference.
std::optional<Reference> MatchReference(std::string_view text, std::size_t pos) {
    Reference ref;
    std::size_t p = pos + 1;
    while (text.substr(p).starts_with(kEscapedAmpersand)) {
        ++ref.escapes;
        p += kEscapedAmpersand.size();
    }
    if (p >= text.size() || text[p] != '#')
        return std::nullopt;
    ++p;
    std::size_t digitsStart = p;
    std::uint32_t value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && p - digitsStart < 7) {
        value = value * 10 + static_cast<std::uint32_t>(text[p] - '0');
        ++p;
    }
    std::size_t digits = p - digitsStart;
    if (digits == 0 || (digits > 1 && text[digitsStart] == '0') || p >= text.size() ||
        text[p] != ';')
        return std::nullopt;
    if (!StoredAsReference(value))
        return std::nullopt;
    ref.codePoint = value;
    ref.length = p + 1 - pos;
    return ref;
}

} // namespace

std::string EncodeProfileText(std::string_view utf8) {
    // Line breaks and references written as text are escaped here; characters that code page
    // 932 cannot hold are turned into references by the codec itself.
    std::string escaped;
    escaped.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r')
            escaped += "&#13;";
        else if (c == '\n')
            escaped += "&#10;";
        else if (c == '&' && MatchReference(utf8, i))
            escaped.append("&").append(kEscapedAmpersand);
        else
            escaped += c;
    }
    return engine::EncodeCp932(escaped, engine::AppendNumericReference);
}

std::string DecodeProfileText(std::string_view cp932) {
    std::string text = engine::DecodeCp932(cp932, engine::AppendReplacementCharacter);
    if (text.find('&') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    std::string_view view = text;
    for (std::size_t i = 0; i < view.size(); ++i) {
        std::optional<Reference> ref;
        if (view[i] == '&')
            ref = MatchReference(view, i);
        if (!ref) {
            out += view[i];
            continue;
        }
        if (ref->escapes == 0) {
            engine::AppendUtf8(ref->codePoint, out);
        } else {
            out += '&';
            out += view.substr(i + 1 + kEscapedAmpersand.size(),
                               ref->length - 1 - kEscapedAmpersand.size());
        }
        i += ref->length - 1;
    }
    return out;
}

} // namespace quorvane::settings
