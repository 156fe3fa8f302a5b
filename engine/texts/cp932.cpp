#include "engine/texts/cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace quorvane::engine {
namespace {

// One conversion descriptor per direction and thread, opened on first use: opening one loads
// the gconv module, which is far too slow to repeat for every text.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (Usable())
            iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // Converts as much of [in, in + inLeft) as it can into out, growing it. Returns false and
    // leaves `in` at the offending byte when the input cannot be converted there; `incomplete`
    // then tells whether the bytes there only began a character that the input does not finish.
    // A system without the CP932 gconv module passes the bytes through unchanged.
    bool Convert(const char*& in, std::size_t& inLeft, std::string& out,
                 bool* incomplete = nullptr) {
        if (!Usable()) {
            out.append(in, inLeft);
            in += inLeft;
            inLeft = 0;
            return true;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            std::size_t used = out.size();
            std::size_t room = inLeft * 4 + 16;
            out.resize(used + room);
            char* dst = out.data() + used;
            std::size_t dstLeft = room;
            char* src = const_cast<char*>(in);
            std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            int error = errno;
            in = src;
            out.resize(out.size() - dstLeft);
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (error == E2BIG)
                continue;
            if (incomplete)
                *incomplete = error == EINVAL;
            return false; // EILSEQ or EINVAL: stopped at a sequence it cannot take
        }
        return true;
    }

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

private:
    iconv_t cd_;
};

IconvHandle& ToCp932() {
    thread_local IconvHandle handle("CP932", "UTF-8");
    return handle;
}

IconvHandle& FromCp932() {
    thread_local IconvHandle handle("UTF-8", "CP932");
    return handle;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The end of the run of ASCII bytes that starts at `from`, eight bytes at a time.
std::size_t AsciiRunEnd(std::string_view text, std::size_t from) {
    while (text.size() - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + from, sizeof word);
        if ((word & kHighBits) != 0)
            break;
        from += 8;
    }
    while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80)
        ++from;
    return from;
}

bool IsPlainAscii(std::string_view text) {
    return AsciiRunEnd(text, 0) == text.size();
}

// The code page 932 forms of the characters of the Basic Multilingual Plane, each asked of
// iconv when it is first met, so that the mappings stay glibc's while a text of thousands of
// characters costs a lookup each instead of a conversion call. One table per thread.
class Cp932Table {
public:
    static constexpr std::uint16_t kUnasked = 0xFFFF;
    static constexpr std::uint16_t kUnencodable = 0xFFFE;
    static constexpr std::uint16_t kIrregular = 0xFFFD; // not one or two bytes: ask iconv each time

    Cp932Table() { codes_.fill(kUnasked); }

    // One byte below 0x100, a lead and a trail byte as lead * 256 + trail, or a marker above.
    std::uint16_t Code(char32_t codePoint) {
        std::uint16_t& code = codes_[codePoint];
        if (code == kUnasked)
            code = Ask(codePoint);
        return code;
    }

private:
    static std::uint16_t Ask(char32_t codePoint) {
        std::string utf8;
        AppendUtf8(codePoint, utf8);
        std::string cp932;
        const char* in = utf8.data();
        std::size_t left = utf8.size();
        if (!ToCp932().Convert(in, left, cp932))
            return kUnencodable;
        if (cp932.size() == 1)
            return static_cast<unsigned char>(cp932[0]);
        if (cp932.size() == 2 && static_cast<unsigned char>(cp932[0]) < 0xFD)
            return static_cast<std::uint16_t>(static_cast<unsigned char>(cp932[0]) << 8 |
                                              static_cast<unsigned char>(cp932[1]));
        return kIrregular;
    }

    std::array<std::uint16_t, 0x10000> codes_;
};

Cp932Table& Cp932Codes() {
    thread_local auto table = std::make_unique<Cp932Table>();
    return *table;
}

// Appends the code page 932 form of one character through iconv, or reports it unencodable.
void AppendThroughIconv(std::string_view sequence, char32_t codePoint, std::string& out,
                        const UnencodableHandler& onUnencodable) {
    const char* in = sequence.data();
    std::size_t left = sequence.size();
    if (!ToCp932().Convert(in, left, out))
        onUnencodable(codePoint, out);
}

// The same as AppendCp932, each character through iconv: for a system whose iconv lacks code
// page 932, where the bytes pass unchanged.
void AppendCp932ThroughIconv(std::string_view utf8, std::string& out,
                             const UnencodableHandler& onUnencodable) {
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    while (!ToCp932().Convert(in, left, out)) {
        char32_t codePoint = 0;
        std::size_t length = DecodeUtf8Sequence(std::string_view(in, left), codePoint);
        if (length == 0) {
            out += *in; // not UTF-8: keep the byte as it stands
            length = 1;
        } else {
            onUnencodable(codePoint, out);
        }
        in += length;
        left -= length;
    }
}

} // namespace

void AppendNumericReference(char32_t codePoint, std::string& out) {
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(codePoint));
    out += ';';
}

void AppendReplacementCharacter(unsigned char, std::string& out) { AppendUtf8(U'\uFFFD', out); }

std::size_t DecodeUtf8Sequence(std::string_view text, char32_t& codePoint) {
    if (text.empty())
        return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length;
    char32_t value;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendCp932(std::string_view utf8, std::string& out, const UnencodableHandler& onUnencodable) {
    if (IsPlainAscii(utf8)) {
        out += utf8;
        return;
    }
    if (!ToCp932().Usable()) {
        AppendCp932ThroughIconv(utf8, out, onUnencodable);
        return;
    }
    Cp932Table& table = Cp932Codes();
    // A character takes no more bytes in code page 932 than in UTF-8, so the rest of the text
    // always has room; only a reference or an irregular form is appended apart.
    std::size_t written = out.size();
    out.resize(written + utf8.size());
    char* to = out.data() + written;
    const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = begin + utf8.size();
    const auto* in = begin;
    while (in < end) {
        const unsigned char lead = *in;
        if (lead < 0x80) {
            // Japanese text has short ASCII runs (a blank, a line end) between its characters:
            // one byte is copied as it stands, a longer run eight bytes at a time.
            *to++ = static_cast<char>(lead);
            ++in;
            std::uint64_t word;
            while (end - in >= 8 && (std::memcpy(&word, in, sizeof word), (word & kHighBits) == 0)) {
                std::memcpy(to, in, sizeof word);
                to += sizeof word;
                in += sizeof word;
            }
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = 0;
        if (lead >= 0xE0 && lead <= 0xEF && end - in >= 3 &&
            in[1] >= (lead == 0xE0 ? 0xA0 : 0x80) && in[1] <= (lead == 0xED ? 0x9F : 0xBF) &&
            (in[2] & 0xC0) == 0x80) {
            codePoint =
                static_cast<char32_t>((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
            length = 3;
        } else if (lead >= 0xC2 && lead <= 0xDF && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            codePoint = static_cast<char32_t>((lead & 0x1F) << 6 | (in[1] & 0x3F));
            length = 2;
        } else {
            length = DecodeUtf8Sequence(std::string_view(reinterpret_cast<const char*>(in),
                                                         static_cast<std::size_t>(end - in)),
                                        codePoint);
            if (length == 0) {
                *to++ = static_cast<char>(lead); // not UTF-8: keep the byte as it stands
                ++in;
                continue;
            }
        }
        const std::uint16_t code =
            codePoint < 0x10000 ? table.Code(codePoint) : Cp932Table::kIrregular;
        if (code < 0x100) {
            *to++ = static_cast<char>(code);
        } else if (code < Cp932Table::kIrregular) {
            *to++ = static_cast<char>(code >> 8);
            *to++ = static_cast<char>(code & 0xFF);
        } else {
            out.resize(static_cast<std::size_t>(to - out.data()));
            if (code == Cp932Table::kUnencodable)
                onUnencodable(codePoint, out);
            else
                AppendThroughIconv(std::string_view(reinterpret_cast<const char*>(in), length),
                                   codePoint, out, onUnencodable);
            written = out.size();
            out.resize(written + static_cast<std::size_t>(end - in));
            to = out.data() + written;
        }
        in += length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string EncodeCp932(std::string_view utf8, const UnencodableHandler& onUnencodable) {
    std::string out;
    AppendCp932(utf8, out, onUnencodable);
    return out;
}

std::size_t Cp932Prefix(std::string_view cp932, std::size_t limit) {
    if (cp932.size() <= limit)
        return cp932.size();
    std::size_t end = 0;
    while (end < limit) {
        auto lead = static_cast<unsigned char>(cp932[end]);
        std::size_t length = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
        if (end + length > limit)
            break;
        end += length;
    }
    return end;
}

bool CanEncodeCp932(char32_t codePoint) {
    std::string utf8;
    AppendUtf8(codePoint, utf8);
    bool encodable = true;
    (void)EncodeCp932(utf8, [&](char32_t, std::string&) { encodable = false; });
    return encodable;
}

void AppendUtf8FromCp932(std::string_view cp932, std::string& out,
                         const InvalidByteHandler& onInvalid) {
    if (IsPlainAscii(cp932)) {
        out += cp932;
        return;
    }
    const char* in = cp932.data();
    std::size_t left = cp932.size();
    while (!FromCp932().Convert(in, left, out)) {
        onInvalid(static_cast<unsigned char>(*in), out);
        ++in;
        --left;
    }
}

std::size_t AppendUtf8FromCp932Part(std::string_view cp932, std::string& out,
                                    const InvalidByteHandler& onInvalid) {
    if (IsPlainAscii(cp932)) {
        out += cp932;
        return 0;
    }
    const char* in = cp932.data();
    std::size_t left = cp932.size();
    bool incomplete = false;
    while (!FromCp932().Convert(in, left, out, &incomplete)) {
        if (incomplete)
            return left;
        onInvalid(static_cast<unsigned char>(*in), out);
        ++in;
        --left;
    }
    return 0;
}

std::string DecodeCp932(std::string_view cp932, const InvalidByteHandler& onInvalid) {
    std::string out;
    AppendUtf8FromCp932(cp932, out, onInvalid);
    return out;
}

} // namespace quorvane::engine
