/*
 * Turns the bytes of one charset into UTF-8, either a whole text at once through Decode or a long
 * line in successive parts through DecodePart, picking its path by charset_.encoding. The
 * constructor makes only the helper that encoding needs: an EUC-JP decoder for EUC-JP and
 * ISO-2022-JP, an iconv decoder for UTF-16 and Other, and none for CP932 or UTF-8. ISO-2022-JP is
 * first rewritten into EUC-JP bytes in scratch_ and then decoded as EUC-JP. DecodePart keeps where
 * a line stands in iso2022jp_ and partOrder_, which are reset only by a call with `first` set, so
 * a line's parts must come in order beginning with that call.
 */
#include "sources/text_decoder.h"

#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"
#include "sources/ascii_scan.h"
#include "sources/euc_jp_decoder.h"
#include "sources/iso2022jp.h"

namespace quorvane::sources {
namespace {

// Used as the skip step for Other charsets: after iconv rejects input, one byte is passed over,
// whatever follows.
std::size_t SkipByte(std::string_view) {
    return 1;
}

// Prefers EUC-JP-MS when iconv can open it and falls back to plain EUC-JP; the probe runs once, on
// the first call, and the function-local static keeps the answer for every later decoder.
const char* EucJpCharsetName() {
    static const char* name = [] {
        IconvDecoder probe("EUC-JP-MS");
        return probe.Usable() ? "EUC-JP-MS" : "EUC-JP";
    }();
    return name;
}

// Any encoding other than Utf16Be gets the little-endian name.
const char* Utf16Name(Encoding encoding) {
    return encoding == Encoding::Utf16Be ? "UTF-16BE" : "UTF-16LE";
}

} // namespace

std::size_t TextDecoder::DecodePart(std::string_view bytes, bool first, bool last,
                                   std::string& out) {
    // A part that both begins and ends the line is the whole line, so it goes through Decode and
    // leaves nothing unfinished.
    if (first && last)
        return Decode(bytes, out), 0;
    std::size_t unfinished = 0;
    switch (charset_.encoding) {
    case Encoding::Cp932:
        // The last CP932 part goes through Decode, which replaces a cut-off trailing byte; earlier
        // parts use the part form, whose return value counts the trailing bytes of an unfinished
        // character.
        if (last)
            return Decode(bytes, out), 0;
        return engine::AppendUtf8FromCp932Part(bytes, out);
    case Encoding::Utf8:
        // Before the last part an unfinished tail is held back; for example, a part ending in the
        // first two bytes of a three-byte character gives 2, those bytes are left out here and
        // returned to be put in front of the next part.
        unfinished = last ? 0 : engine::UnfinishedUtf8Tail(bytes);
        engine::AppendValidUtf8(bytes.substr(0, bytes.size() - unfinished), out);
        return unfinished;
    case Encoding::EucJp:
        // Only parts before the last pass a place for the unfinished count; on the last part
        // `unfinished` stays 0, as the header requires.
        eucJp_->Decode(bytes, out, last ? nullptr : &unfinished);
        return unfinished;
    case Encoding::Iso2022Jp:
        // The character sets in use carry over from one part to the next.
        if (first)
            iso2022jp_ = Iso2022JpState();
        // scratch_ is shared between calls; clearing it keeps only this part's converted bytes.
        scratch_.clear();
        // The held-back count comes from the ISO-2022-JP step, with `!last` allowing it to hold
        // bytes back; the EUC-JP decoder then gets scratch_ with no place to hold anything back.
        unfinished = AppendIso2022JpPartAsEucJp(bytes, iso2022jp_, !last, scratch_);
        eucJp_->Decode(scratch_, out);
        return unfinished;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        if (first) {
            // A byte order mark decides the byte order, as in Decode.
            partOrder_ = iconv_.get();
            const bool little = bytes.starts_with("\xFF\xFE");
            if (little || bytes.starts_with("\xFE\xFF")) {
                bytes.remove_prefix(2);
                const Encoding marked = little ? Encoding::Utf16Le : Encoding::Utf16Be;
                if (marked != charset_.encoding) {
                    // otherOrder_ is made once and reused for every later line whose mark gives
                    // the opposite order.
                    if (!otherOrder_)
                        otherOrder_ = std::make_unique<IconvDecoder>(Utf16Name(marked));
                    partOrder_ = otherOrder_.get();
                }
            }
        }
        partOrder_->Decode(bytes, out, SkipUtf16Unit, last, &unfinished);
        return unfinished;
    case Encoding::Other:
        iconv_->Decode(bytes, out, SkipByte, last, &unfinished);
        return unfinished;
    }
    return 0;
}

// Two bytes while a whole code unit remains, otherwise the single byte left, so the skip never
// runs past the end of the input.
std::size_t SkipUtf16Unit(std::string_view rest) {
    return rest.size() >= 2 ? 2 : 1;
}

TextDecoder::TextDecoder(const Charset& charset) : charset_(charset) {
    switch (charset.encoding) {
    case Encoding::EucJp:
    case Encoding::Iso2022Jp:
        eucJp_ = std::make_unique<EucJpDecoder>(EucJpCharsetName());
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        iconv_ = std::make_unique<IconvDecoder>(Utf16Name(charset.encoding));
        break;
    case Encoding::Other:
        iconv_ = std::make_unique<IconvDecoder>(charset.name.c_str());
        break;
    case Encoding::Cp932:
    case Encoding::Utf8:
        break;
    }
}

TextDecoder::~TextDecoder() = default;

// With an EUC-JP decoder its state decides. Otherwise the result is true when no iconv decoder is
// needed (CP932, UTF-8) or when iconv opened the charset; otherOrder_ is not consulted.
bool TextDecoder::Usable() const {
    return eucJp_ ? eucJp_->Usable() : !iconv_ || iconv_->Usable();
}

std::size_t TextDecoder::Decode(std::string_view bytes, std::string& out) {
    const Encoding encoding = charset_.encoding;
    // ASCII reads alike in the Japanese encodings and UTF-8 (not in UTF-16, nor in every
    // charset a mail may name, UTF-7 for one).
    const bool asciiCompatible = encoding == Encoding::Cp932 || encoding == Encoding::EucJp ||
                                 encoding == Encoding::Iso2022Jp || encoding == Encoding::Utf8;
    // The fast path copies the bytes unchanged and reports no replacements.
    if (asciiCompatible && IsPlainAscii(bytes)) {
        out += bytes;
        return 0;
    }
    switch (encoding) {
    case Encoding::Cp932: {
        std::size_t replaced = 0;
        // Each byte the CP932 table cannot map is replaced and counted, and that count is the
        // result.
        engine::AppendUtf8FromCp932(bytes, out, [&](unsigned char byte, std::string& to) {
            ++replaced;
            engine::AppendReplacementCharacter(byte, to);
        });
        return replaced;
    }
    case Encoding::Utf8:
        return engine::AppendValidUtf8(bytes, out);
    case Encoding::EucJp:
        return eucJp_->Decode(bytes, out);
    case Encoding::Iso2022Jp:
        scratch_.clear();
        AppendIso2022JpAsEucJp(bytes, scratch_);
        return eucJp_->Decode(scratch_, out);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        IconvDecoder* decoder = iconv_.get();
        // A text shorter than two bytes cannot hold a mark and is decoded in the charset's own
        // order.
        if (bytes.size() >= 2) {
            const auto b0 = static_cast<unsigned char>(bytes[0]);
            const auto b1 = static_cast<unsigned char>(bytes[1]);
            // Other serves here only as "no mark found".
            Encoding marked = b0 == 0xFF && b1 == 0xFE   ? Encoding::Utf16Le
                              : b0 == 0xFE && b1 == 0xFF ? Encoding::Utf16Be
                                                         : Encoding::Other;
            if (marked != Encoding::Other) {
                bytes.remove_prefix(2);
                if (marked != encoding) {
                    if (!otherOrder_)
                        otherOrder_ = std::make_unique<IconvDecoder>(Utf16Name(marked));
                    decoder = otherOrder_.get();
                }
            }
        }
        // `true` marks this as the end of the input, so nothing is held back and a cut-off final
        // unit is replaced.
        return decoder->Decode(bytes, out, SkipUtf16Unit, true);
    }
    case Encoding::Other:
        return iconv_->Decode(bytes, out, SkipByte, true);
    }
    return 0;
}

} // namespace quorvane::sources
