/*
 * Runs several validity checks over the same bytes in one pass. ScanByte advances a UTF-8 state,
 * an EUC-JP state, a code page 932 state and an escape-sequence tracker, while FeedBom watches the
 * first three bytes for a byte order mark. Scan skips eight ASCII bytes at a time whenever no
 * multi-byte character is half read. uchardet is created lazily and fed only while EUC-JP stays
 * valid after a high byte. Feed may be called any number of times, and Finish then applies the
 * rules in order to the accumulated state.
 */
#include "sources/encoding_detector.h"

#include "sources/ascii_scan.h"

#include <uchardet/uchardet.h>

#include <cstdint>
#include <cstring>
#include <strings.h>

namespace quorvane::sources {
namespace {

constexpr unsigned char kEscape = 0x1B;

} // namespace

// Owns one uchardet handle and frees it on destruction; copying is deleted so two owners never
// delete the same handle.
struct EncodingDetector::Uchardet {
    Uchardet() : handle(uchardet_new()) {}
    ~Uchardet() { uchardet_delete(handle); }
    Uchardet(const Uchardet&) = delete;
    Uchardet& operator=(const Uchardet&) = delete;
    uchardet_t handle;
};

// Defined here, where Uchardet is a complete type, so the unique_ptr can destroy it.
EncodingDetector::EncodingDetector() = default;
EncodingDetector::~EncodingDetector() = default;

void EncodingDetector::Feed(std::string_view bytes) {
    if (bytes.empty())
        return;
    if (!headDone_)
        FeedBom(bytes);
    Scan(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // uchardet only has a say on EUC-JP, so it only reads while EUC-JP is still possible
    // and the text has left ASCII.
    if (euc_.valid && highByte_)
        FeedUchardet(bytes);
}

void EncodingDetector::FeedBom(std::string_view bytes) {
    // Bytes are copied only until three are held, and a later call resumes where the last stopped,
    // so a mark split across calls, such as EF and then BB BF, is still found.
    for (std::size_t i = 0; i < bytes.size() && headSize_ < sizeof head_; ++i)
        head_[headSize_++] = static_cast<unsigned char>(bytes[i]);
    // Answers true while the held bytes are a prefix of the mark, even when fewer than its length
    // are held, so detection waits instead of deciding early.
    auto starts = [&](std::initializer_list<unsigned char> mark) {
        std::size_t i = 0;
        for (unsigned char m : mark) {
            if (i == headSize_)
                return true; // so far a prefix of the mark
            if (head_[i++] != m)
                return false;
        }
        return true;
    };
    const bool utf8 = starts({0xEF, 0xBB, 0xBF});
    const bool le = starts({0xFF, 0xFE});
    const bool be = starts({0xFE, 0xFF});
    if (le && headSize_ >= 2)
        bom_ = Encoding::Utf16Le;
    else if (be && headSize_ >= 2)
        bom_ = Encoding::Utf16Be;
    else if (utf8 && headSize_ >= 3)
        bom_ = Encoding::Utf8;
    // The head is done once a mark is found, three bytes are held, or the bytes rule out every
    // mark: "AB" fails all three at once, while a lone EF keeps waiting.
    headDone_ = bom_ != Encoding::Other || headSize_ == sizeof head_ || !(utf8 || le || be);
}

void EncodingDetector::Scan(const unsigned char* p, std::size_t size) {
    const unsigned char* end = p + size;
    while (p < end) {
        // Runs of ASCII change no state unless an escape sequence may start in them.
        if (utf8_.need == 0 && euc_.need == 0 && !cp932Trail_ && escape_ == 0) {
            // Escapes need to stop the fast path only while they can still change rule 2; once a
            // high byte or a designation has been seen, that rule's outcome is fixed.
            const bool escapesMatter = !highByte_ && !isoEscapes_;
            // Tests eight bytes together; a byte with its top bit set, or an ESC that matters,
            // stops the skip at that word's start, and the byte-by-byte path takes over from
            // there.
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, sizeof word);
                if ((word & 0x8080808080808080ULL) != 0 ||
                    (escapesMatter && WordHasByte(word, kEscape)))
                    break;
                p += 8;
            }
            // Fewer than eight remaining bytes fall through to ScanByte one at a time.
            if (p == end)
                break;
        }
        ScanByte(*p++);
    }
}

void EncodingDetector::ScanByte(unsigned char b) {
    if (b >= 0x80)
        highByte_ = true;

    // escape_ is 2 after ESC $, 3 after ESC $ ( and 4 after ESC (; any byte that does not continue
    // a designation drops it back to 0.
    switch (escape_) {
    case 1: // ESC
        escape_ = b == '$' ? 2 : b == '(' ? 4 : 0;
        break;
    case 2: // ESC $
        isoEscapes_ |= b == '@' || b == 'B';
        escape_ = b == '(' ? 3 : 0;
        break;
    case 3: // ESC $ (
        isoEscapes_ |= b == 'D' || b == 'Q' || b == 'O' || b == 'P';
        escape_ = 0;
        break;
    case 4: // ESC (
        isoEscapes_ |= b == 'I';
        escape_ = 0;
        break;
    default:
        break;
    }
    // Set after the switch, so an ESC inside a sequence restarts the sequence instead of being
    // read as its final byte.
    if (b == kEscape)
        escape_ = 1;

    if (utf8_.valid) {
        Utf8State& s = utf8_;
        if (s.need > 0) {
            // low and high give the allowed range of the next trail byte; after the first trail
            // byte they widen back to 80 to BF.
            if (b < s.low || b > s.high) {
                s.valid = false;
            } else {
                s.low = 0x80;
                s.high = 0xBF;
                // multiByte records that at least one complete sequence was read, which rule 3
                // requires.
                if (--s.need == 0)
                    s.multiByte = true;
            }
        } else if (b >= 0x80) {
            // The second byte's range rules out overlong forms, surrogates and values
            // beyond U+10FFFF.
            if (b >= 0xC2 && b <= 0xDF) {
                s.need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                s.need = 2;
                // For example, ED A0 80 would encode a surrogate and fails at its second byte.
                s.low = b == 0xE0 ? 0xA0 : 0x80;
                s.high = b == 0xED ? 0x9F : 0xBF;
            } else if (b >= 0xF0 && b <= 0xF4) {
                s.need = 3;
                s.low = b == 0xF0 ? 0x90 : 0x80;
                s.high = b == 0xF4 ? 0x8F : 0xBF;
            } else {
                // 80 to C1 and F5 to FF can never lead a sequence.
                s.valid = false;
            }
        }
    }

    if (euc_.valid) {
        EucState& s = euc_;
        if (s.need > 0) {
            if (b < s.low || b > s.high) {
                s.valid = false;
            } else {
                s.low = 0xA1;
                s.high = 0xFE;
                if (--s.need == 0)
                    s.twoByte = true;
            }
        } else if (b >= 0xA1 && b <= 0xFE) {
            s.need = 1; // JIS X 0208
        } else if (b == 0x8E) {
            s.need = 1; // half-width katakana
            // After 8E the single trail byte is limited to A1 to DF, and low is still A1 from the
            // reset above.
            s.high = 0xDF;
        } else if (b == 0x8F) {
            s.need = 2; // JIS X 0212
        } else if (b >= 0x80) {
            // Any other high byte (80 to 8D, 90 to A0, or FF) ends EUC-JP.
            s.valid = false;
        }
    }

    if (cp932Valid_) {
        if (cp932Trail_) {
            // A trail byte must be 40 to 7E or 80 to FC, so 82 A0 passes and 82 20 fails.
            cp932Valid_ = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
            cp932Trail_ = false;
        } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            cp932Trail_ = true;
        } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
            // The bytes A1 to DF stand alone as half-width katakana, while 80, A0 and FD to FF are
            // never valid.
            cp932Valid_ = false;
        }
    }
}

void EncodingDetector::FeedUchardet(std::string_view bytes) {
    // Created on first use, so a pure ASCII text never creates a uchardet instance.
    if (!uchardet_)
        uchardet_ = std::make_unique<Uchardet>();
    (void)uchardet_handle_data(uchardet_->handle, bytes.data(), bytes.size());
}

bool EncodingDetector::Settled() const {
    // Without a mark, this is settled only once a high byte has been seen and both UTF-8 and
    // EUC-JP have failed; rules 2 to 4 then cannot hold, leaving code page 932.
    return bom_ != Encoding::Other || (highByte_ && !utf8_.valid && !euc_.valid);
}

Encoding EncodingDetector::Finish() {
    // Stops any later FeedBom from reading a mark.
    headDone_ = true;
    if (bom_ != Encoding::Other)
        return bom_;
    // Escapes count only in a text with no high byte.
    if (!highByte_ && isoEscapes_)
        return Encoding::Iso2022Jp;
    if (ValidUtf8() && utf8_.multiByte)
        return Encoding::Utf8;
    // uchardet_ exists only if it was fed; its input is closed before the guess is read, and a
    // guess other than EUC-JP, or no guess at all, falls through to code page 932.
    if (ValidEucJp() && euc_.twoByte && uchardet_) {
        uchardet_data_end(uchardet_->handle);
        const char* guess = uchardet_get_charset(uchardet_->handle);
        if (guess && strcasecmp(guess, "EUC-JP") == 0)
            return Encoding::EucJp;
    }
    return Encoding::Cp932;
}

Encoding DetectEncoding(std::string_view text) {
    // An empty text gives Cp932: Feed returns at once, and no earlier rule holds with no
    // multi-byte character seen.
    EncodingDetector detector;
    detector.Feed(text);
    return detector.Finish();
}

} // namespace quorvane::sources
