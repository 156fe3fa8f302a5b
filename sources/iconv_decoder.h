#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvane::sources {

// A glibc iconv descriptor that decodes one charset into UTF-8, putting U+FFFD in place of
// every sequence it cannot convert.
class IconvDecoder {
public:
    // How many bytes to pass over at a sequence iconv rejected (at least 1): the rest of
    // `text` starts there.
    using SkipRule = std::function<std::size_t(std::string_view rest)>;

    explicit IconvDecoder(const char* charset);
    ~IconvDecoder();
    IconvDecoder(const IconvDecoder&) = delete;
    IconvDecoder& operator=(const IconvDecoder&) = delete;

    // False when iconv does not know the charset.
    [[nodiscard]] bool Usable() const;

    // Appends the UTF-8 form of `bytes` to `out`. With `final` false, an incomplete sequence
    // at the end is left unconverted and its length returned in `pending`, so that the caller
    // can carry it over to the next piece; otherwise it becomes U+FFFD. Returns the number of
    // replacements.
    std::size_t Decode(std::string_view bytes, std::string& out, const SkipRule& skip, bool final,
                       std::size_t* pending = nullptr);

    // Decodes at least the first character of `bytes`, or replaces its first invalid sequence,
    // exactly as Decode with `final` does with the whole of `bytes`; the rest is only looked at
    // as context. Returns the number of bytes taken (all of them when iconv does not know the
    // charset) and adds the replacements to `replaced`. For a decoder that meets only now and
    // then a character it cannot handle itself.
    std::size_t DecodeSome(std::string_view bytes, std::string& out, const SkipRule& skip,
                           std::size_t& replaced);

private:
    void* cd_;
};

} // namespace quorvane::sources
