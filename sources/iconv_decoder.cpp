/*
 * Wraps an iconv descriptor that converts to UTF-8 and puts U+FFFD in place of each sequence it
 * cannot convert. Decode converts a whole buffer, growing `out` as it goes. DecodeSome converts
 * only what a small buffer holds, for callers that step through their input. Both reset the shift
 * state first, so no call depends on the one before it.
 */
#include "sources/iconv_decoder.h"

#include <iconv.h>

#include <cerrno>

namespace quorvane::sources {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

iconv_t Handle(void* cd) {
    return static_cast<iconv_t>(cd);
}

} // namespace

IconvDecoder::IconvDecoder(const char* charset) : cd_(iconv_open("UTF-8", charset)) {}

IconvDecoder::~IconvDecoder() {
    if (Usable())
        iconv_close(Handle(cd_));
}

bool IconvDecoder::Usable() const {
    return cd_ != reinterpret_cast<void*>(-1);
}

std::size_t IconvDecoder::Decode(std::string_view bytes, std::string& out, const SkipRule& skip,
                                 bool final, std::size_t* pending) {
    if (pending)
        *pending = 0;
    if (!Usable()) {
        // Without a descriptor, any non-empty input becomes one U+FFFD, counted as one
        // replacement.
        out.append(bytes.size() > 0 ? kReplacement : "");
        return bytes.empty() ? 0 : 1;
    }
    iconv(Handle(cd_), nullptr, nullptr, nullptr, nullptr);
    std::size_t replaced = 0;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        const std::size_t used = out.size();
        // Room for the rest at three bytes per input byte. If iconv still runs out (E2BIG), the
        // loop goes round again with fresh room.
        const std::size_t room = inLeft * 3 + 16;
        out.resize(used + room);
        char* dst = out.data() + used;
        std::size_t dstLeft = room;
        const std::size_t rc = iconv(Handle(cd_), &in, &inLeft, &dst, &dstLeft);
        const int error = errno;
        out.resize(out.size() - dstLeft);
        if (rc != static_cast<std::size_t>(-1) || error == E2BIG)
            continue;
        if (error == EINVAL && !final) {
            if (pending)
                *pending = inLeft;
            return replaced;
        }
        // EILSEQ, or EINVAL at the very end: a sequence that cannot be converted.
        std::size_t over = error == EINVAL ? inLeft : skip(std::string_view(in, inLeft));
        // The skip is held between 1 and inLeft, so each round moves on and never past the input.
        if (over == 0 || over > inLeft)
            over = over == 0 ? 1 : inLeft;
        out += kReplacement;
        ++replaced;
        in += over;
        inLeft -= over;
        // Conversion resumes in the initial shift state after a replacement.
        iconv(Handle(cd_), nullptr, nullptr, nullptr, nullptr);
    }
    return replaced;
}

std::size_t IconvDecoder::DecodeSome(std::string_view bytes, std::string& out, const SkipRule& skip,
                                     std::size_t& replaced) {
    if (!Usable() || bytes.empty()) {
        replaced += Decode(bytes, out, skip, true);
        return bytes.size();
    }
    iconv(Handle(cd_), nullptr, nullptr, nullptr, nullptr);
    // The 64-byte buffer makes iconv stop after a few characters, so only the start of `bytes` is
    // converted.
    char buffer[64];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(Handle(cd_), &in, &inLeft, &dst, &dstLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    const std::size_t taken = bytes.size() - inLeft;
    if (rc != static_cast<std::size_t>(-1) || taken > 0)
        return taken; // a sequence it stopped at is met again by the next call
    if (error == E2BIG) {
        replaced += Decode(bytes, out, skip, true);
        return bytes.size();
    }
    // Nothing was taken, so the skip rule sees all of `bytes`; a sequence cut off by the end
    // (EINVAL) is replaced whole.
    std::size_t over = error == EINVAL ? inLeft : skip(bytes);
    if (over == 0 || over > inLeft)
        over = over == 0 ? 1 : inLeft;
    out += kReplacement;
    ++replaced;
    return over;
}

} // namespace quorvane::sources
