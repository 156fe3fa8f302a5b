/*
 * Checks that encoding detection names the expected encoding for short samples, and that
 * FileTextSources turns each sample into the same UTF-8 lines on a first and a second read of one
 * file. Code page 932 samples are also read for Shift_JIS pages, where their lines must come
 * through as the original bytes, invalid bytes included. Pure ASCII and EUC-JP look-alikes count
 * as code page 932, so texts that always read that way keep doing so.
 */
#include "sources/encoding_detector.h"
#include "sources/file_text_sources.h"
#include "tests/sources/source_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

using testing::Lines;
using Page = engine::PageEncoding;

// Splits CR LF text into its lines, bytes as they are.
Lines CrLfLines(const std::string& bytes) {
    // The input must end in CR LF: the last find then moves start to exactly the size, which ends
    // the loop, and a trailing CR LF adds no empty line. For example, "a\r\n\r\n" gives "a" and
    // "".
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(Detection, AutomaticDetectionNeverChangesCodePage932Text) {
    const struct {
        const char* why;
        std::string bytes;
        Encoding encoding;
        // The expected lines, whatever the source bytes, with invalid bytes shown as U+FFFD, as
        // the "invalid bytes" case shows.
        Lines utf8; // the lines in UTF-8 pages
    } cases[] = {
        {"code page 932 kana only",
         "\x82\xA0\x82\xA2\x82\xA4\r\n\x83\x4A\x83\x5E\x83\x4A\x83\x69\r\n",
         Encoding::Cp932,
         {"あいう", "カタカナ"}},
        {"half-width katakana only: valid EUC-JP too, but uchardet does not agree",
         "\xB1\xB2\xB3\xB4 \xC3\xBD\xC4\xDE\r\n",
         Encoding::Cp932,
         {"ｱｲｳｴ ﾃｽﾄﾞ"}},
        {"short code page 932", "\x8C\x8F\x96\xBC\r\n", Encoding::Cp932, {"件名"}},
        {"code page 932 with invalid bytes",
         "a\x80\x8C\x8F\xFF\r\n",
         Encoding::Cp932,
         {"a\uFFFD件\uFFFD"}},
        {"ASCII only", "Subject: hello\r\n\r\n", Encoding::Cp932, {"Subject: hello", ""}},
        {"ESC sequences beside bytes above 7F are no ISO-2022-JP",
         "\x1B$B$3\x1B(B \x8C\x8F\r\n",
         Encoding::Cp932,
         {"\x1B$B$3\x1B(B 件"}},
        {"EUC-JP",
         "\xBA\xA3\xC6\xFC\xA4\xCF\xCE\xC9\xA4\xA4\xC5\xB7\xB5\xA4\xA4\xC7\xA4\xB9\xA1\xA3"
         "\xCC\xC0\xC6\xFC\xA4\xE2\xC0\xB2\xA4\xEC\xA4\xEB\xA4\xC7\xA4\xB7\xA4\xE7\xA4\xA6\xA1\xA3"
         "\n",
         Encoding::EucJp,
         {"今日は良い天気です。明日も晴れるでしょう。"}},
        {"UTF-8 without a byte order mark",
         "日本語\nテキスト\n",
         Encoding::Utf8,
         {"日本語", "テキスト"}},
        {"UTF-8 after ASCII lines",
         "Subject: x\n\n日本語\n",
         Encoding::Utf8,
         {"Subject: x", "", "日本語"}},
        {"UTF-8 with a byte order mark, not part of the first line",
         "\xEF\xBB\xBFSubject: 件名\r\nend",
         Encoding::Utf8,
         {"Subject: 件名", "end"}},
        {"UTF-16 LE with a byte order mark",
         std::string("\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0a\0", 12),
         Encoding::Utf16Le,
         {"日本", "a"}},
        {"UTF-16 BE with a byte order mark",
         std::string("\xFE\xFF\x65\xE5\0\r\0b", 8),
         Encoding::Utf16Be,
         {"日", "b"}},
        {"ISO-2022-JP",
         "\x1B$B$3$s$K$A$O\x1B(B world\r\n",
         Encoding::Iso2022Jp,
         {"こんにちは world"}},
        {"ISO-2022-JP with the NEC special characters and katakana that mailers send",
         "\x1B$B-!\x1B(I123\x1B(B\r\n",
         Encoding::Iso2022Jp,
         {"①ｱｲｳ"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The detector is called on the bytes directly, apart from any reading of the file.
        EXPECT_EQ(DetectEncoding(c.bytes), c.encoding);
        // Every case gets its own file, numbered in order, so no case reads the bytes of another.
        const std::string path = dir / ("text" + std::to_string(number++) + ".txt");
        testing::WriteBytes(path, c.bytes);
        // Read twice, as the run reads its inputs: detected while counting, then known.
        FileTextSources sources;
        EXPECT_EQ(testing::ReadSource(sources, path, testing::PageOptions(Page::Utf8)), c.utf8);
        // The second read uses the same sources object, so an encoding remembered from the first
        // read must give identical lines.
        EXPECT_EQ(testing::ReadSource(sources, path, testing::PageOptions(Page::Utf8)), c.utf8);
        // Only code page 932 texts are also read for Shift_JIS pages.
        if (c.encoding == Encoding::Cp932) {
            // Shift_JIS pages get the bytes as they are, invalid ones too.
            EXPECT_EQ(testing::ReadSource(sources, path, testing::PageOptions(Page::ShiftJis)),
                      CrLfLines(c.bytes));
        }
    }
}

} // namespace
} // namespace quorvane::sources
