#include "sources/euc_jp_decoder.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

// The decoder keeps a table of what glibc's converter makes of each character; whatever the
// bytes, it must write what the converter, left to itself, writes.
TEST(EucJpDecoding, AgreesWithTheConverterOnEveryCodeInEveryPosition) {
    EucJpDecoder decoder("EUC-JP-MS");
    IconvDecoder converter("EUC-JP-MS");
    ASSERT_TRUE(decoder.Usable());
    auto expectSame = [&](const std::string& bytes) {
        std::string fast;
        std::string reference;
        const std::size_t fastReplaced = decoder.Decode(bytes, fast);
        const std::size_t referenceReplaced = converter.Decode(bytes, reference, SkipEucJp, true);
        ASSERT_EQ(fast, reference) << ::testing::PrintToString(bytes);
        ASSERT_EQ(fastReplaced, referenceReplaced) << ::testing::PrintToString(bytes);
    };
    std::string every;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            expectSame("a" + pair + "b");
            expectSame("a" + pair);
            every += pair;
        }
        // Three-byte characters of JIS X 0212, whole and cut short.
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const std::string triple = {'\x8F', static_cast<char>(second), static_cast<char>(lead)};
            expectSame(triple + "x");
            expectSame(triple.substr(0, 2));
        }
    }
    expectSame(every);
}

} // namespace
} // namespace quorvane::sources
