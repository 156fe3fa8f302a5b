/*
 * Tests the code page 932 conversion both ways: fixed pairs that must round-trip, decimal numeric
 * references for characters the code page lacks, agreement with glibc's iconv on every Basic
 * Multilingual Plane character, pass-through of bytes that are not UTF-8, the handler for
 * undecodable bytes, and the rejection of malformed UTF-8.
 */
#include "engine/texts/cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace quorvane::engine {
namespace {

TEST(Cp932, EncodesAndDecodesJapaneseText) {
    const struct {
        const char* why;
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"plain ASCII is unchanged", "Subject: a<b>&c", "Subject: a<b>&c"},
        {"kanji take two bytes", "件名", "\x8C\x8F\x96\xBC"},
        {"half-width katakana take one byte", "ﾌｧｲﾙ", "\xCC\xA7\xB2\xD9"},
        {"ideographic space", "\u3000", "\x81\x40"},
    };
    // Each pair is checked both ways, so an entry belongs here only if decoding gives back the
    // exact UTF-8 input.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EncodeCp932(c.utf8), c.cp932);
        EXPECT_EQ(DecodeCp932(c.cp932), c.utf8);
    }
}

TEST(Cp932, CharactersItCannotHoldBecomeNumericReferences) {
    // The reference holds the code point in decimal: U+2603 is 9731 and U+1F600 is 128512.
    EXPECT_EQ(EncodeCp932("a☃b😀"), "a&#9731;b&#128512;");
    EXPECT_FALSE(CanEncodeCp932(U'☃'));
    EXPECT_TRUE(CanEncodeCp932(U'件'));
}

TEST(Cp932, UsesTheUsualCodePage932Mappings) {
    EXPECT_EQ(EncodeCp932("〜−‖—"), "\x81\x60\x81\x7C\x81\x61\x81\x5C");
}

// The encoder looks characters up in a table it fills as it meets them; every character of the
// Basic Multilingual Plane must come out as glibc's converter writes it, alone and in a text.
TEST(Cp932, EveryCharacterIsEncodedAsIconvEncodesIt) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto throughIconv = [&](const std::string& utf8, std::string& cp932) {
        char out[8];
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* dst = out;
        std::size_t dstLeft = sizeof out;
        // Passing null input resets the converter's shift state, so each character is converted
        // from the initial state.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool converted = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
        cp932.assign(out, dst);
        return converted;
    };
    std::string text;
    std::string expected;
    // Surrogates are skipped because UTF-8 cannot hold them.
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string utf8;
        AppendUtf8(c, utf8);
        std::string cp932;
        if (!throughIconv(utf8, cp932))
            cp932 = "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        ASSERT_EQ(EncodeCp932(utf8), cp932) << "U+" << std::hex << static_cast<unsigned long>(c);
        text += utf8;
        expected += cp932;
    }
    iconv_close(cd);
    // The whole text, 63,488 characters, checks that the table filled during the single lookups
    // gives the same bytes within one run.
    EXPECT_EQ(EncodeCp932(text), expected);
}

TEST(Cp932, BytesThatAreNotUtf8PassThroughTheEncoder) {
    // A path that is already in code page 932 keeps its bytes.
    EXPECT_EQ(EncodeCp932("\x8C\x8F\x96\xBC.txt"), "\x8C\x8F\x96\xBC.txt");
}

TEST(Cp932, InvalidBytesGoThroughTheHandler) {
    auto mark = [](unsigned char b, std::string& out) { out += "[" + std::to_string(b) + "]"; };
    // The literal is split after \x80 because the hex escape would otherwise swallow the following
    // b.
    EXPECT_EQ(DecodeCp932("a\x80" "b\x81", mark), "a[128]b[129]");
    EXPECT_EQ(DecodeCp932("\xFD"), "\uFFFD");
}

TEST(Cp932, RejectsMalformedUtf8Sequences) {
    char32_t cp = 0;
    // A return of 0 means no valid sequence; on success the sequence length is returned and cp is
    // set.
    EXPECT_EQ(DecodeUtf8Sequence("\xC0\xAF", cp), 0u) << "overlong";
    EXPECT_EQ(DecodeUtf8Sequence("\xED\xA0\x80", cp), 0u) << "surrogate";
    EXPECT_EQ(DecodeUtf8Sequence("\xE4\xBB", cp), 0u) << "cut short";
    EXPECT_EQ(DecodeUtf8Sequence("\xE4\xBB\xB6", cp), 3u);
    EXPECT_EQ(cp, U'件');
}

} // namespace
} // namespace quorvane::engine
