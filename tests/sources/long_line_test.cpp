// A line longer than the reader's pieces is decoded in pieces: the page gets what decoding the
// line whole gives, and memory holds the line once, in the page's encoding.

#include "engine/texts/cp932.h"
#include "engine/texts/page_encoding.h"
#include "engine/texts/utf8_text.h"
#include "sources/file_text_sources.h"
#include "sources/text_decoder.h"
#include "tests/sources/source_reading.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitized.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::sources {
namespace {

using testing::Lines;
using Input = engine::InputEncoding;
using Page = engine::PageEncoding;

// About `size` bytes made of `pieces` in a random order: characters of the encoding, and
// sequences that are invalid or cut short, so that the edges of the reader's pieces fall
// everywhere among them.
std::string Shuffled(const std::vector<std::string>& pieces, std::size_t size, unsigned seed) {
    // A fixed seed makes each seed build the same line on every run, so a failure can be replayed.
    // Whole pieces are appended, so the text can run past `size` by up to one piece; with
    // `kanjiRun` in the list, that is about 40 KB.
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
        text += pieces[random() % pieces.size()];
    return text;
}

// Writes each UTF-16 code unit low byte first, the little-endian order that `Encoding::Utf16Le`
// and the FF FE mark written below expect; u"a", which is 0x0061, becomes the two bytes 'a' and
// 0x00.
std::string Utf16(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Each encoding is crossed with both page encodings and three seeds, 24 runs in all. Each run
// reads a 300 KB line through `FileTextSources` and compares it with one `TextDecoder` pass over
// the same bytes.
TEST(LongLines, ReadInPiecesAsTheyReadWhole) {
    // Stays in one two-byte set across many of the reader's piece edges, so the shift state has to
    // survive each edge, not only the few near an escape.
    const std::string kanjiRun = "\x1B$B" + std::string(40000, 'F') + "|\x1B(B"; // no escape for 40 KB
    const struct {
        const char* why;
        Encoding encoding;
        Input input;
        std::vector<std::string> pieces;
    } cases[] = {
        {"code page 932: lead bytes without a trail, bytes no character has",
         Encoding::Cp932,
         Input::Cp932,
         {"\x93\xFA", "\x96\x7B", "\x82\xA0", "a", "\x81", "\x81 ", "\xA0", "\x85\x40", "\xB1",
          "\x81\x81"}},
        {"EUC-JP: JIS X 0212, half-width katakana, stray bytes",
         Encoding::EucJp,
         Input::EucJp,
         {"\xC6\xFC", "\xCB\xDC", "\x8E\xB1", "\x8F\xB0\xA1", "a", "\xA1", "\x8F\xB0", "\x8E",
          "\xFF", "\xA9\xA1"}},
        {"ISO-2022-JP: sets that stay shifted across pieces, escapes cut, half characters",
         Encoding::Iso2022Jp,
         Input::Iso2022Jp,
         {"\x1B$BF|K\\\x1B(B", "abc", "\x1B$B$3", "$3", "\x1B(J", "\x1B(I6_", "\x0E" "1\x0F", "\x1B",
          "\x1B$", "\x1B$(D0!", kanjiRun, "F"}},
        {"UTF-8: four-byte characters, sequences cut short or never valid",
         Encoding::Utf8,
         Input::Utf8,
         {"日", "本", "😀", "a", "\xE4\xBB", "\xC0\xAF", "\xF0\x9F", "\xED\xA0\x80", "\xFF"}},
    };
    testing::TempFolder dir;
    for (const auto& c : cases) {
        for (Page page : {Page::ShiftJis, Page::Utf8}) {
            for (unsigned seed : {1u, 2u, 3u}) {
                SCOPED_TRACE(std::string(c.why) + (page == Page::Utf8 ? ", UTF-8 pages" : "") +
                             ", seed " + std::to_string(seed));
                // The line sits between "before" and "after", so the reader has to find both of
                // its ends in the middle of the file.
                const std::string line = Shuffled(c.pieces, 300000, seed);
                // What decoding the line whole gives.
                std::string expected;
                // Code page 932 read onto Shift_JIS pages is expected back byte for byte, invalid
                // sequences included, with no decoding step to compare against.
                if (c.encoding == Encoding::Cp932 && page == Page::ShiftJis) {
                    expected = line;
                } else {
                    // A fresh decoder sees the whole line in one call. For Shift_JIS pages the
                    // UTF-8 result is then put into the page's encoding, the same path the
                    // reader's output is compared with.
                    TextDecoder decoder(Charset{c.encoding, {}});
                    std::string utf8;
                    decoder.Decode(line, utf8);
                    expected = page == Page::Utf8 ? utf8 : engine::EncodeForPage(utf8, page);
                }
                testing::WriteBytes(dir / "long.txt", "before\n" + line + "\nafter");
                FileTextSources sources;
                Lines lines =
                    testing::ReadSource(sources, dir / "long.txt", testing::PageOptions(page, c.input));
                // Exactly three lines, so a piece edge must never split the long line in two.
                ASSERT_EQ(lines.size(), 3u);
                EXPECT_EQ(lines[0], "before");
                // `EXPECT_TRUE` on `==` rather than `EXPECT_EQ`, so a failure does not print two
                // 300 KB strings.
                EXPECT_TRUE(lines[1] == expected) << "the long line differs";
                EXPECT_EQ(lines[2], "after");
            }
        }
    }
}

TEST(LongLines, ALineCutIntoTwoPiecesAnywhereDecodesAsTheWhole) {
    const struct {
        const char* why;
        Encoding encoding;
        std::string line;
    } cases[] = {
        {"ISO-2022-JP: every designation, the four-byte ones too, and shifts", Encoding::Iso2022Jp,
         "a\x1B$(D0!0\"\x1B$BF|K\\\x1B$(BF|\x1B(I6_\x1B(Bb\x0E" "1\x0F" "c\x1B$@$3\x1B(Jd"},
        {"EUC-JP: two- and three-byte characters", Encoding::EucJp,
         "a\xC6\xFC\x8F\xB0\xA1\x8E\xB1" "b"},
        {"code page 932", Encoding::Cp932, "a\x93\xFA\x96\x7B\xB1\x81\x40" "b"},
        {"UTF-8: two-, three- and four-byte characters", Encoding::Utf8, "a\xC3\xA9日😀b"},
    };
    for (const auto& c : cases) {
        TextDecoder whole(Charset{c.encoding, {}});
        std::string expected;
        whole.Decode(c.line, expected);
        // Tries every split point from after the first byte to before the last, so each multi-byte
        // character and escape is cut at each of its inner bytes.
        for (std::size_t cut = 1; cut < c.line.size(); ++cut) {
            SCOPED_TRACE(std::string(c.why) + ", cut after byte " + std::to_string(cut));
            TextDecoder decoder(Charset{c.encoding, {}});
            std::string decoded;
            const std::string_view line = c.line;
            // The first call returns how many trailing bytes it held back as unfinished. The
            // second call starts that many bytes before the cut, so those bytes are fed again. The
            // `ASSERT_LE` keeps `cut - unfinished` from wrapping below zero. For example, cutting
            // the UTF-8 case after byte 2 leaves "\xC3" alone; if 1 is returned, the second call
            // starts at byte 1.
            const std::size_t unfinished = decoder.DecodePart(line.substr(0, cut), true, false, decoded);
            ASSERT_LE(unfinished, cut);
            // As the closing part, the second call must leave nothing unfinished.
            EXPECT_EQ(decoder.DecodePart(line.substr(cut - unfinished), false, true, decoded), 0u);
            EXPECT_EQ(decoded, expected);
        }
    }
}

TEST(LongLines, Utf16LinesAreReadInPiecesToo) {
    std::string line = Utf16(u"日本");
    std::mt19937 random(7);
    while (line.size() < 300000) {
        // Four kinds of unit, each picked about a quarter of the time: a character plus an ASCII
        // letter, a surrogate pair of four bytes, a lone high surrogate, and a plain letter. The
        // edges of the pieces therefore fall inside pairs and after unpaired halves.
        switch (random() % 4) {
        case 0:
            line += Utf16(u"語a");
            break;
        case 1:
            line += Utf16(u"\U0001F600");
            break;
        case 2:
            // Built with an explicit length because its first byte is zero. In little-endian order
            // these two bytes are the unit 0xD800.
            line += std::string("\x00\xD8", 2); // a lone high surrogate
            break;
        default:
            line += Utf16(u"x");
            break;
        }
    }
    TextDecoder decoder(Charset{Encoding::Utf16Le, {}});
    std::string utf8;
    decoder.Decode(line, utf8);
    testing::TempFolder dir;
    // No input encoding is passed below, so the leading FF FE is the only sign in the file that it
    // is little-endian UTF-16.
    testing::WriteBytes(dir / "long.txt", "\xFF\xFE" + line + Utf16(u"\nafter"));
    for (Page page : {Page::ShiftJis, Page::Utf8}) {
        SCOPED_TRACE(page == Page::Utf8 ? "UTF-8 pages" : "Shift_JIS pages");
        FileTextSources sources;
        Lines lines = testing::ReadSource(sources, dir / "long.txt", testing::PageOptions(page));
        // Two lines: the FF FE mark must not appear in the first line, and the long line must not
        // be split.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0] == (page == Page::Utf8 ? utf8 : engine::EncodeForPage(utf8, page)));
        EXPECT_EQ(lines[1], "after");
    }
}

// The peak memory of reading a 48 MiB line: today's line once, in the page's encoding, and
// little besides; converted whole, the line was held three to five times.
TEST(LongLines, ALongLineIsHeldOnceInThePagesEncoding) {
#ifdef QUORVANE_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator copies what it grows";
#else
    // 48 MiB is 50,331,648 bytes. It divides by 4 and by 3, so both files below end on a whole
    // character.
    constexpr std::size_t kLine = 48 << 20;
    testing::TempFolder dir;
    {
        // Kanji: 2 bytes in code page 932, 3 in UTF-8. Gone before the children start, which
        // would otherwise count them among their own pages.
        std::string text;
        // Four bytes are two kanji, so the loop stops at exactly `kLine` bytes.
        while (text.size() < kLine)
            text += "\x93\xFA\x96\x7B";
        testing::WriteBytes(dir / "cp932.txt", text + "\n");
        // Two bytes per kanji become three, so 48 MiB grows to 72 MiB. Cutting it back to 48 MiB
        // keeps 16 Mi whole characters.
        text = engine::DecodeCp932(text).substr(0, kLine);
        testing::WriteBytes(dir / "utf8.txt", text + "\n");
    }
    const struct {
        const char* file;
        Input input;
        Page page;
        std::size_t lineSize;
    } reads[] = {
        {"cp932.txt", Input::Cp932, Page::Utf8, kLine / 2 * 3},
        {"utf8.txt", Input::Utf8, Page::ShiftJis, kLine / 3 * 2},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.file);
        const std::string path = dir / read.file;
        // Each read runs in its own child process, so its peak appears only in the children's
        // usage and not in this process's own allocations.
        int status = testing::RunInChildProcess([&] {
            FileTextSources sources;
            int error = 0;
            auto source = sources.Open(path, engine::TextRole::Input,
                                       testing::PageOptions(read.page, read.input), error);
            std::string_view line;
            // One call to `Next` must return the whole first line at its full size in the page's
            // encoding.
            const bool whole = source && source->Next(line) && line.size() == read.lineSize;
            ::_exit(whole ? 0 : 1);
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // `getrusage(RUSAGE_CHILDREN)` reports the largest peak among the children waited for, in KiB
    // on Linux. (72 + 48) × 1024 KiB is 120 MiB.
    struct rusage children {};
    ::getrusage(RUSAGE_CHILDREN, &children);
    // The larger line is 72 MiB in UTF-8; the test program itself takes a few dozen.
    EXPECT_LT(children.ru_maxrss, (72 + 48) * 1024) << "KiB at the peak";
#endif
}

} // namespace
} // namespace quorvane::sources
