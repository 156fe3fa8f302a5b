#pragma once

#include "sources/charset.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace quorvane::sources {

// Decides the encoding of a text by its bytes, fed in pieces, by rules that never take a code
// page 932 text for anything else:
//   1. a byte order mark: UTF-8, UTF-16 LE or BE;
//   2. ISO-2022-JP when the text holds its escape sequences and no byte above 7F;
//   3. UTF-8 when the whole text is valid UTF-8 and holds multi-byte sequences;
//   4. EUC-JP when the whole text is valid EUC-JP, holds two-byte characters, and uchardet
//      takes it for EUC-JP too;
//   5. code page 932 otherwise.
// Only the last rule can be settled before the end, so a code page 932 text is usually known
// within its first Japanese characters.
class EncodingDetector {
public:
    EncodingDetector();
    ~EncodingDetector();
    EncodingDetector(const EncodingDetector&) = delete;
    EncodingDetector& operator=(const EncodingDetector&) = delete;

    void Feed(std::string_view bytes);

    // True when more bytes cannot change the answer: a byte order mark was found, or every
    // rule but the last has failed.
    [[nodiscard]] bool Settled() const;

    // The encoding the rules choose when the bytes fed so far are the whole text.
    [[nodiscard]] Encoding Finish();

    // What the whole text showed, for judging a charset label. "Nearly" allows a character
    // cut short by the end of the text, as in a truncated mail part.
    [[nodiscard]] bool ValidUtf8() const { return utf8_.valid && utf8_.need == 0; }
    [[nodiscard]] bool ValidEucJp() const { return euc_.valid && euc_.need == 0; }
    [[nodiscard]] bool NearlyValidUtf8() const { return utf8_.valid; }
    [[nodiscard]] bool NearlyValidEucJp() const { return euc_.valid; }
    [[nodiscard]] bool NearlyValidCp932() const { return cp932Valid_; }
    [[nodiscard]] bool SevenBit() const { return !highByte_; }

private:
    void FeedBom(std::string_view bytes);
    void Scan(const unsigned char* p, std::size_t size);
    void ScanByte(unsigned char b);
    void FeedUchardet(std::string_view bytes);

    struct Utf8State {
        bool valid = true;
        bool multiByte = false;
        int need = 0;
        unsigned char low = 0x80, high = 0xBF;
    };
    struct EucState {
        bool valid = true;
        bool twoByte = false;
        int need = 0; // trail bytes still due
        unsigned char low = 0xA1, high = 0xFE;
    };

    // The first bytes, until it is known whether they are a byte order mark.
    unsigned char head_[3] = {};
    std::size_t headSize_ = 0;
    bool headDone_ = false;
    Encoding bom_ = Encoding::Other; // Other: none

    bool highByte_ = false;
    int escape_ = 0;          // progress through an escape sequence
    bool isoEscapes_ = false; // an ISO-2022-JP designation was seen
    Utf8State utf8_;
    EucState euc_;
    bool cp932Valid_ = true;
    bool cp932Trail_ = false;

    struct Uchardet;
    std::unique_ptr<Uchardet> uchardet_;
};

// The encoding the rules choose for a whole text held in memory.
[[nodiscard]] Encoding DetectEncoding(std::string_view text);

} // namespace quorvane::sources
