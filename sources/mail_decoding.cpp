/*
 * Chooses the charset for a piece of mail text from its label and its bytes, then decodes it to
 * UTF-8 with the carrier's emoji replaced. Choose and ChooseForPieces trust two labels without
 * running the detector: ISO-2022-JP on 7-bit bytes, and UTF-8 on valid UTF-8 with no ESC byte.
 * Everything else goes to ChooseDetected, which weighs the detector's answer against the label.
 * Decoders are made on first use and kept in decoders_ under their encoding and name.
 */
#include "sources/mail_decoding.h"

#include "engine/texts/utf8_text.h"
#include "sources/ascii_scan.h"
#include "sources/carrier_emoji.h"
#include "sources/encoding_detector.h"

namespace quorvane::sources {
namespace {

// Whether the bytes the detector was fed are acceptable in the labelled encoding. Encodings with
// no check here always fit.
bool FitsLabel(Encoding labelled, const EncodingDetector& detector) {
    switch (labelled) {
    case Encoding::Utf8:
        return detector.NearlyValidUtf8();
    case Encoding::EucJp:
        return detector.NearlyValidEucJp();
    case Encoding::Cp932:
        return detector.NearlyValidCp932();
    case Encoding::Iso2022Jp:
        return detector.SevenBit();
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
    case Encoding::Other:
        return true;
    }
    return true;
}

} // namespace

Charset MailDecoding::Choose(std::string_view label, std::string_view bytes, bool& validUtf8) {
    validUtf8 = false;
    const CharsetLabel read = ReadCharsetLabel(label);
    // The labels of nearly all Japanese mail, when the bytes bear them out, need no detection.
    if (read.kind == LabelKind::Known && read.charset.encoding == Encoding::Iso2022Jp &&
        IsSevenBit(bytes))
        return read.charset;
    // ESC is excluded because ISO-2022-JP text, being 7-bit, is also valid UTF-8.
    if (read.kind == LabelKind::Known && read.charset.encoding == Encoding::Utf8 &&
        bytes.find('\x1B') == std::string_view::npos &&
        engine::ValidUtf8Prefix(bytes) == bytes.size()) {
        validUtf8 = true;
        return read.charset;
    }

    EncodingDetector detector;
    detector.Feed(bytes);
    return ChooseDetected(read, detector);
}

Charset MailDecoding::ChooseForPieces(std::string_view label, EncodingDetector& detector,
                                      bool sawEscape, bool& validUtf8) {
    validUtf8 = false;
    const CharsetLabel read = ReadCharsetLabel(label);
    if (read.kind == LabelKind::Known && read.charset.encoding == Encoding::Iso2022Jp &&
        detector.SevenBit())
        return read.charset;
    if (read.kind == LabelKind::Known && read.charset.encoding == Encoding::Utf8 && !sawEscape &&
        detector.ValidUtf8()) {
        validUtf8 = true;
        return read.charset;
    }
    return ChooseDetected(read, detector);
}

Charset MailDecoding::ChooseDetected(const CharsetLabel& read, EncodingDetector& detector) {
    const Encoding detected = detector.Finish();
    // An unknown label, or one with no usable decoder, leaves detection alone to decide; a
    // detected charset carries an empty name.
    if (read.kind != LabelKind::Known || !DecoderFor(read.charset).Usable())
        return {detected, {}};
    const Encoding labelled = read.charset.encoding;
    // A detection of ISO-2022-JP or UTF-8 overrides a different label. For example, bytes labelled
    // Shift_JIS that are detected as UTF-8 are read as UTF-8.
    const bool strongEvidence = detected == Encoding::Iso2022Jp || detected == Encoding::Utf8;
    if (strongEvidence && labelled != detected)
        return {detected, {}};
    if (FitsLabel(labelled, detector))
        return read.charset;
    return {detected, {}};
}

void MailDecoding::DecodeLabelled(std::string_view label, std::string_view bytes,
                                  std::string& out) {
    bool validUtf8 = false;
    const Charset charset = Choose(label, bytes, validUtf8);
    // Bytes already checked as valid UTF-8 are appended as they stand, without a converter.
    // Carrier codes are replaced only in the part appended from `start` on.
    if (!validUtf8) {
        Decode(charset, bytes, out);
        return;
    }
    const std::size_t start = out.size();
    out += bytes; // what decoding valid UTF-8 gives
    ReplaceCarrierCodes(Encoding::Utf8, carrier_, out, start);
}

void MailDecoding::AppendUtf8(std::string_view utf8, std::string& out) {
    const std::size_t start = out.size();
    out += utf8;
    ReplaceCarrierCodes(Encoding::Utf8, carrier_, out, start);
}

void MailDecoding::Decode(const Charset& charset, std::string_view bytes, std::string& out) {
    const std::size_t start = out.size();
    DecoderFor(charset).Decode(bytes, out);
    ReplaceCarrierCodes(charset.encoding, carrier_, out, start);
}

TextDecoder& MailDecoding::DecoderFor(const Charset& charset) {
    // Labels with the same encoding but different names get separate decoders, each kept for the
    // life of this object.
    auto& slot = decoders_[{charset.encoding, charset.name}];
    if (!slot)
        slot = std::make_unique<TextDecoder>(charset);
    return *slot;
}

} // namespace quorvane::sources
