#pragma once

#include "sources/charset.h"
#include "sources/euc_jp_decoder.h"
#include "sources/iconv_decoder.h"
#include "sources/iso2022jp.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::sources {

// Decodes whole texts or lines of one charset into UTF-8. An invalid sequence becomes U+FFFD;
// code page 932 maps as glibc's CP932 does (0x81 0x60 is "～"), and EUC-JP and ISO-2022-JP as
// its EUC-JP-MS does, so the three Japanese encodings agree on every character they share.
class TextDecoder {
public:
    explicit TextDecoder(const Charset& charset);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // False for an Other charset that iconv does not know.
    [[nodiscard]] bool Usable() const;

    // Appends the UTF-8 form of `bytes` to `out`. Returns the number of invalid sequences
    // replaced by U+FFFD. A UTF-16 text may start with its byte order mark, which is dropped
    // and decides the byte order.
    std::size_t Decode(std::string_view bytes, std::string& out);

    // Decodes a line too long to hold twice in parts, as Decode decodes it whole: `bytes` are
    // the next part of the line, `first` tells whether they begin it and `last` whether they end
    // it. Appends the UTF-8 form of every character the part finishes and returns how many bytes
    // at its end begin one it does not (always 0 for the last part): the caller puts them in
    // front of the next part.
    std::size_t DecodePart(std::string_view bytes, bool first, bool last, std::string& out);

    [[nodiscard]] const Charset& charset() const { return charset_; }

private:
    Charset charset_;
    std::unique_ptr<EucJpDecoder> eucJp_;      // EUC-JP, also for ISO-2022-JP
    std::unique_ptr<IconvDecoder> iconv_;      // UTF-16, Other
    std::unique_ptr<IconvDecoder> otherOrder_; // UTF-16 in the byte order its mark gives
    std::string scratch_;
    // Where a line decoded in parts stands.
    Iso2022JpState iso2022jp_;
    IconvDecoder* partOrder_ = nullptr; // UTF-16 in the byte order of the line's start
};

// How far to pass over UTF-16 that iconv rejected (a lone surrogate): one code unit.
[[nodiscard]] std::size_t SkipUtf16Unit(std::string_view rest);

} // namespace quorvane::sources
