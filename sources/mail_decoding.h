#pragma once

#include "sources/carrier_emoji_table.h"
#include "sources/charset.h"
#include "sources/encoding_detector.h"
#include "sources/text_decoder.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quorvane::sources {

// Decodes the texts of mail (body parts, encoded words, raw header text) by their charset
// labels, which are often missing or wrong in Japanese mail, with the emoji of the carrier that
// sent the message as Unicode emoji (ReplaceCarrierCodes). Keeps one decoder per charset, so
// that an archive of thousands of messages opens each converter once.
class MailDecoding {
public:
    // The carrier of the message in hand.
    void SetCarrier(Carrier carrier) { carrier_ = carrier; }
    [[nodiscard]] Carrier carrier() const { return carrier_; }

    // The charset to read `bytes` with, given the label the mail puts on them:
    //   - no label, US-ASCII, or one iconv does not know: detected, as for texts;
    //   - ISO-2022-JP escape sequences in 7-bit text, or valid multi-byte UTF-8, whatever the
    //     label says (old mailers label ISO-2022-JP "US-ASCII", web forms send UTF-8 labelled
    //     Shift_JIS);
    //   - otherwise the label, when the bytes are valid in it but for a character cut short at
    //     the end (any text is valid in a charset iconv decodes byte by byte), and detection
    //     when they are not.
    [[nodiscard]] Charset Choose(std::string_view label, std::string_view bytes) {
        bool validUtf8 = false;
        return Choose(label, bytes, validUtf8);
    }

    // Appends the UTF-8 form of `bytes` read as `charset`; invalid sequences become U+FFFD.
    void Decode(const Charset& charset, std::string_view bytes, std::string& out);

    // Choose, then Decode.
    void DecodeLabelled(std::string_view label, std::string_view bytes, std::string& out);

    // Choose for a text too long to hold, which `detector` has been fed in pieces; `sawEscape`
    // tells whether it holds an ESC byte. Sets `validUtf8` when the text is valid UTF-8, as
    // labelled, and may be taken as it stands (AppendUtf8).
    [[nodiscard]] Charset ChooseForPieces(std::string_view label, EncodingDetector& detector,
                                          bool sawEscape, bool& validUtf8);

    // Appends valid UTF-8 text, with the carrier's emoji as Unicode emoji.
    void AppendUtf8(std::string_view utf8, std::string& out);

private:
    // Also tells when the choice found `bytes` to be valid UTF-8 throughout, so that they need
    // not be checked again as they are decoded.
    Charset Choose(std::string_view label, std::string_view bytes, bool& validUtf8);
    Charset ChooseDetected(const CharsetLabel& read, EncodingDetector& detector);
    TextDecoder& DecoderFor(const Charset& charset);

    std::map<std::pair<Encoding, std::string>, std::unique_ptr<TextDecoder>> decoders_;
    Carrier carrier_ = Carrier::None;
};

} // namespace quorvane::sources
