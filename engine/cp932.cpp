/*
 * Converts text between UTF-8 and CP932 with iconv, and lets callbacks decide what to write for
 * characters CP932 cannot hold or bytes that are not valid CP932. Each direction uses one
 * thread_local IconvHandle, opened on first use in a thread and closed when that thread ends.
 * Input that is plain ASCII skips iconv and is copied as it is. When Convert stops at a sequence
 * it cannot take, the caller handles that sequence, steps past it and calls Convert again for the
 * rest. Small UTF-8 helpers decode or encode one code point, and Cp932Prefix cuts CP932 bytes at a
 * character boundary.
 */
#include "engine/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace quorvane::engine {
namespace {

// One conversion descriptor per direction and thread, opened on first use: opening one loads
// the gconv module, which is far too slow to repeat for every text.
class IconvHandle {
public:
    // iconv_open returns (iconv_t)-1 when the conversion is unavailable. The handle keeps that
    // value and Usable tests for it, so construction itself never fails.
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (Usable())
            iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // Converts as much of [in, in + inLeft) as it can into out, growing it. Returns false and
    // leaves `in` at the offending byte when the input cannot be converted there.
    // A system without the CP932 gconv module passes the bytes through unchanged.
    bool Convert(const char*& in, std::size_t& inLeft, std::string& out) {
        if (!Usable()) {
            out.append(in, inLeft);
            in += inLeft;
            inLeft = 0;
            return true;
        }
        // Resets the descriptor's conversion state, so an earlier call that stopped part-way
        // leaves nothing behind for this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            std::size_t used = out.size();
            // Gives each round four output bytes per input byte plus 16, so 10 input bytes get 56
            // bytes of room. If iconv still reports E2BIG, the loop grows out again for the bytes
            // left.
            std::size_t room = inLeft * 4 + 16;
            out.resize(used + room);
            char* dst = out.data() + used;
            std::size_t dstLeft = room;
            char* src = const_cast<char*>(in);
            std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
            // errno is read at once, before the resize below can change it.
            int error = errno;
            in = src;
            // Shrinks out to the bytes iconv actually wrote, dropping the room it did not use.
            out.resize(out.size() - dstLeft);
            if (rc != static_cast<std::size_t>(-1))
                continue;
            if (error == E2BIG)
                continue;
            // Here in points at the sequence iconv refused, and out holds everything converted
            // before it. EINVAL means an incomplete sequence at the end of the input.
            return false; // EILSEQ or EINVAL: stopped at a sequence it cannot take
        }
        return true;
    }

private:
    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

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

bool IsPlainAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

// Writes the code point as a decimal numeric character reference: U+2603 (9731) becomes "&#9731;".
void AppendNumericReference(char32_t codePoint, std::string& out) {
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(codePoint));
    out += ';';
}

// Ignores the byte and always writes U+FFFD, which is three UTF-8 bytes.
void AppendReplacementCharacter(unsigned char, std::string& out) { AppendUtf8(U'\uFFFD', out); }

// Returns the length, 1 to 4, of a well-formed sequence at the start of text, or 0. It returns 0
// for empty text, a continuation or invalid lead byte, a truncated sequence, a bad continuation
// byte, an overlong form, a value above U+10FFFF or a surrogate. codePoint is written only on
// success.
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
    // Gives, for each length, the smallest value that length may encode. For example, E0 80 80
    // decodes to 0, which is below 0x800, so it is rejected as overlong.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

// Writes 1 to 4 bytes, chosen by the size of cp. For example, U+00E9 gives C3 A9.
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
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    // Each time Convert stops, the sequence at in is either passed to the handler or, if it is not
    // UTF-8, copied one byte as it stands. Conversion then resumes after it.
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

std::string EncodeCp932(std::string_view utf8, const UnencodableHandler& onUnencodable) {
    std::string out;
    AppendCp932(utf8, out, onUnencodable);
    return out;
}

// Returns the length of the longest prefix of at most limit bytes that splits no two-byte
// character. Lead bytes are judged from the start, because trail bytes can fall in the lead
// ranges. For "A" followed by a two-byte character, limit 2 gives 1, since 1 + 2 exceeds the
// limit.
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

// Encodes the single code point and reports whether the handler was ever called. An ASCII code
// point never reaches iconv.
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
        // Skips exactly one byte per refusal. A lead byte whose trail byte is invalid costs one
        // handler call, and conversion resumes at the trail byte.
        onInvalid(static_cast<unsigned char>(*in), out);
        ++in;
        --left;
    }
}

std::string DecodeCp932(std::string_view cp932, const InvalidByteHandler& onInvalid) {
    std::string out;
    AppendUtf8FromCp932(cp932, out, onInvalid);
    return out;
}

} // namespace quorvane::engine
