#include "sources/euc_jp_decoder.h"

#include "engine/texts/cp932.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace quorvane::sources {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsEucByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

bool IsKatakanaByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

// What the converter made of each two-byte character, asked the first time it is met: its UTF-8
// form, or a marker. Keyed by the converter's name, since glibc without EUC-JP-MS falls back to
// EUC-JP, whose table differs.
class EucJpTable {
public:
    // An entry is the UTF-8 form's length (1 to 3) in its top byte and the bytes below it, or:
    static constexpr std::uint32_t kUnasked = 0xFFFFFFFF;
    static constexpr std::uint32_t kUnmapped = 0xFEFFFFFF;  // one U+FFFD for the two bytes
    static constexpr std::uint32_t kIrregular = 0xFDFFFFFF; // anything else: ask each time

    explicit EucJpTable(const char* charset) : charset_(charset) { codes_.fill(kUnasked); }

    const char* charset() const { return charset_; }

    // `lead` 0xA1-0xFE with `trail` 0xA1-0xFE, or 0x8E with a katakana byte.
    std::uint32_t Entry(unsigned char lead, unsigned char trail, IconvDecoder& iconv) {
        const std::size_t index =
            lead == 0x8E ? 94 * 94 + (trail - 0xA1) : (lead - 0xA1) * 94u + (trail - 0xA1);
        std::uint32_t& entry = codes_[index];
        if (entry == kUnasked)
            entry = Ask(lead, trail, iconv);
        return entry;
    }

private:
    static std::uint32_t Ask(unsigned char lead, unsigned char trail, IconvDecoder& iconv) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::string utf8;
        std::size_t replaced = 0;
        if (iconv.DecodeSome(std::string_view(pair, 2), utf8, SkipEucJp, replaced) != 2)
            return kIrregular;
        if (replaced == 1 && utf8 == kReplacement)
            return kUnmapped;
        char32_t codePoint = 0;
        if (replaced != 0 || utf8.empty() || utf8.size() > 3 ||
            engine::DecodeUtf8Sequence(utf8, codePoint) != utf8.size())
            return kIrregular;
        std::uint32_t entry = static_cast<std::uint32_t>(utf8.size()) << 24;
        for (std::size_t k = 0; k < utf8.size(); ++k)
            entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k]))
                     << (8 * (2 - k));
        return entry;
    }

    const char* charset_;
    std::array<std::uint32_t, 94 * 94 + 63> codes_;
};

EucJpTable& TableFor(const char* charset) {
    thread_local std::unique_ptr<EucJpTable> table;
    if (!table || std::strcmp(table->charset(), charset) != 0)
        table = std::make_unique<EucJpTable>(charset);
    return *table;
}

} // namespace

std::size_t SkipEucJp(std::string_view rest) {
    auto at = [&](std::size_t i) -> unsigned char {
        return i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0;
    };
    const unsigned char lead = at(0);
    if (IsEucByte(lead) && IsEucByte(at(1)))
        return 2;
    if (lead == 0x8E && IsKatakanaByte(at(1)))
        return 2;
    if (lead == 0x8F && IsEucByte(at(1)) && IsEucByte(at(2)))
        return 3;
    return 1;
}

EucJpDecoder::EucJpDecoder(const char* charset) : charset_(charset), iconv_(charset) {}

std::size_t EucJpDecoder::Decode(std::string_view bytes, std::string& out,
                                 std::size_t* unfinished) {
    if (unfinished)
        *unfinished = 0;
    if (!iconv_.Usable())
        return iconv_.Decode(bytes, out, SkipEucJp, true);
    EucJpTable& table = TableFor(charset_);
    std::size_t replaced = 0;
    // What the table gives takes at most one and a half times the bytes it stands for; only
    // what the converter writes is appended apart.
    auto room = [](std::size_t left) { return left + left / 2 + 4; };
    std::size_t written = out.size();
    out.resize(written + room(bytes.size()));
    char* to = out.data() + written;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = in[i];
        if (lead < 0x80) { // EUC-JP-MS reads ASCII as it is
            *to++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        if (unfinished && i + (lead == 0x8F ? 3 : 2) > size &&
            (lead == 0x8E || lead == 0x8F || IsEucByte(lead))) {
            *unfinished = size - i;
            break;
        }
        const unsigned char trail = i + 1 < size ? in[i + 1] : 0;
        if ((IsEucByte(lead) && IsEucByte(trail)) || (lead == 0x8E && IsKatakanaByte(trail))) {
            const std::uint32_t entry = table.Entry(lead, trail, iconv_);
            if (entry < EucJpTable::kIrregular) {
                const std::uint32_t length = entry >> 24;
                for (std::uint32_t k = 0; k < length; ++k)
                    *to++ = static_cast<char>(entry >> (8 * (2 - k)));
                i += 2;
                continue;
            }
            if (entry == EucJpTable::kUnmapped) {
                std::memcpy(to, kReplacement.data(), kReplacement.size());
                to += kReplacement.size();
                ++replaced;
                i += 2;
                continue;
            }
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
        i += iconv_.DecodeSome(bytes.substr(i), out, SkipEucJp, replaced);
        written = out.size();
        out.resize(written + room(size - i));
        to = out.data() + written;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return replaced;
}

} // namespace quorvane::sources
