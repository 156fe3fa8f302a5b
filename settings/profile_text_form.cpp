/*
 * Works out whether a profile file's bytes are UTF-8 with a byte order mark, UTF-16 or code page
 * 932, and turns the first two into code page 932 for the profile reader. DetectProfileTextForm
 * judges only from the leading bytes. ProfileBytesAsCp932 then removes the mark and decodes, UTF-8
 * through ValidUtf8 and UTF-16 through Utf16Units and Utf8FromUtf16, before engine::EncodeCp932
 * converts the UTF-8. Malformed input becomes U+FFFD instead of stopping the conversion.
 */
#include "settings/profile_text_form.h"

#include "engine/texts/cp932.h"

namespace quorvane::settings {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianBom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The zero byte is excluded so that the zero half of a UTF-16 unit can never count as its ASCII
// half.
bool IsAsciiCharacter(char byte) {
    auto value = static_cast<unsigned char>(byte);
    return value >= 0x01 && value <= 0x7F;
}

// True when the 16-bit units at the start of `bytes` are two ASCII characters with the byte
// that carries them at `at` (0 for little-endian, 1 for big-endian) and a zero byte beside it.
bool BeginsWithAsciiUnits(std::string_view bytes, std::size_t at) {
    // Two units need four bytes. For "[" 00 "A" 00 with `at` 0, bytes 0 and 2 are ASCII and bytes
    // 1 and 3 are zero, so the result is true.
    if (bytes.size() < 4)
        return false;
    for (std::size_t unit = 0; unit < 4; unit += 2)
        if (!IsAsciiCharacter(bytes[unit + at]) || bytes[unit + 1 - at] != 0)
            return false;
    return true;
}

struct Utf16Text {
    std::string_view units; // without the byte order mark
    bool bigEndian = false;
};

Utf16Text Utf16Units(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LittleEndianBom))
        return {bytes.substr(2), false};
    if (bytes.starts_with(kUtf16BigEndianBom))
        return {bytes.substr(2), true};
    // Without a mark the text is big-endian only when the ASCII bytes sit at odd offsets (00 "["
    // 00 "A"). Any other bytes are decoded as little-endian.
    return {bytes, BeginsWithAsciiUnits(bytes, 1)};
}

std::string Utf8FromUtf16(Utf16Text text) {
    auto unitAt = [&text](std::size_t at) {
        // In big-endian the more significant byte comes first, in little-endian second: "A" 00
        // read as little-endian gives 0x00 << 8 | 0x41 = U+0041.
        auto high = static_cast<unsigned char>(text.units[at + (text.bigEndian ? 0 : 1)]);
        auto low = static_cast<unsigned char>(text.units[at + (text.bigEndian ? 1 : 0)]);
        return static_cast<char32_t>(high << 8 | low);
    };
    std::string utf8;
    utf8.reserve(text.units.size());
    std::size_t at = 0;
    for (; at + 1 < text.units.size(); at += 2) {
        char32_t unit = unitAt(at);
        // A high surrogate joins the next unit only when four bytes remain and that unit is a low
        // surrogate. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < text.units.size()) {
            char32_t next = unitAt(at + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                engine::AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), utf8);
                at += 2;
                continue;
            }
        }
        // A high surrogate without its low one, or a low one on its own, becomes U+FFFD, and the
        // next unit is decoded separately.
        bool lone = unit >= 0xD800 && unit <= 0xDFFF;
        engine::AppendUtf8(lone ? kReplacementCharacter : unit, utf8);
    }
    // An odd byte count leaves one byte that cannot form a unit, and it becomes a single U+FFFD.
    if (at < text.units.size())
        engine::AppendUtf8(kReplacementCharacter, utf8);
    return utf8;
}

// UTF-8 whose invalid bytes are replaced, so that none of them passes into the code page 932
// text as a byte of its own.
std::string ValidUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        // A zero length marks an invalid sequence. Only that one byte is replaced, and decoding
        // resumes at the next byte.
        std::size_t length = engine::DecodeUtf8Sequence(bytes, codePoint);
        if (length == 0) {
            engine::AppendUtf8(kReplacementCharacter, utf8);
            length = 1;
        } else {
            utf8.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return utf8;
}

} // namespace

ProfileTextForm DetectProfileTextForm(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom))
        return ProfileTextForm::Utf8WithBom;
    // A file without a mark is tested in both byte orders. UTF-8 without its mark is never
    // detected here and reads as code page 932.
    if (bytes.starts_with(kUtf16LittleEndianBom) || bytes.starts_with(kUtf16BigEndianBom) ||
        BeginsWithAsciiUnits(bytes, 0) || BeginsWithAsciiUnits(bytes, 1))
        return ProfileTextForm::Utf16;
    return ProfileTextForm::Cp932;
}

std::string ProfileBytesAsCp932(std::string_view bytes, ProfileTextForm form) {
    switch (form) {
    case ProfileTextForm::Cp932:
        break;
    case ProfileTextForm::Utf8WithBom:
        if (bytes.starts_with(kUtf8Bom))
            bytes.remove_prefix(kUtf8Bom.size());
        return engine::EncodeCp932(ValidUtf8(bytes));
    case ProfileTextForm::Utf16:
        return engine::EncodeCp932(Utf8FromUtf16(Utf16Units(bytes)));
    }
    // Reached for Cp932 and for any value outside the enumerators, and the bytes come back
    // unconverted.
    return std::string(bytes);
}

std::string_view ProfileTextFormName(ProfileTextForm form) {
    switch (form) {
    case ProfileTextForm::Cp932:
        break;
    case ProfileTextForm::Utf8WithBom:
        return "UTF-8 with a byte order mark";
    case ProfileTextForm::Utf16:
        return "UTF-16";
    }
    return "code page 932";
}

} // namespace quorvane::settings
