#pragma once

#include "sources/iconv_decoder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::sources {

// Decodes EUC-JP into UTF-8 as glibc's EUC-JP-MS converter does, U+FFFD in place of what it
// cannot convert, but without a conversion call for every text: the two-byte characters of
// JIS X 0208 and the half-width katakana are looked up in a table that is filled, a character
// at a time, from the converter itself the first time each is met. Everything else (JIS X 0212,
// stray or invalid bytes) goes to the converter as it comes.
class EucJpDecoder {
public:
    // `charset`: the name iconv knows the encoding by ("EUC-JP-MS", or "EUC-JP" where glibc
    // lacks it); a string that outlives the decoder.
    explicit EucJpDecoder(const char* charset);

    [[nodiscard]] bool Usable() const { return iconv_.Usable(); }

    // Appends the UTF-8 form of `bytes` to `out`. Returns the number of replacements. With
    // `unfinished`, the text goes on after `bytes`: a character their end cuts is left
    // unconverted and its length put there, for the caller to put in front of what follows.
    std::size_t Decode(std::string_view bytes, std::string& out,
                       std::size_t* unfinished = nullptr);

private:
    const char* charset_;
    IconvDecoder iconv_;
};

// How far past a sequence that EUC-JP-MS rejected to go on: a well-formed character that has no
// mapping is passed over whole, so that its trail bytes do not come out as characters of their
// own.
[[nodiscard]] std::size_t SkipEucJp(std::string_view rest);

} // namespace quorvane::sources
