/*
 * Checks how FileTextSources reads plain text files through ReadSource. It covers conversion from
 * an input encoding into the page encoding and the splitting of lines after decoding. It also
 * checks that what was learnt of a file is remembered while its size and modification time stay
 * the same. Last, it checks the errno left by files that cannot be opened or read. Each test first
 * writes its bytes into a TempFolder.
 */
#include "sources/file_text_sources.h"
#include "tests/sources/source_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace quorvane::sources {
namespace {

using testing::Lines;
using Input = engine::InputEncoding;
using Page = engine::PageEncoding;

// Characters a Shift_JIS page cannot hold come out as decimal character references. For example,
// the snowman U+2603 is "&#9731;" and U+FFFD is "&#65533;", while UTF-8 pages keep them as they
// are.
TEST(TextReading, ConvertsIntoThePageEncoding) {
    const struct {
        const char* why;
        std::string bytes;
        Input input;
        Page page;
        Lines lines;
    } cases[] = {
        {"UTF-8 into Shift_JIS pages",
         "件名 ☃\n",
         Input::Auto,
         Page::ShiftJis,
         {"\x8C\x8F\x96\xBC &#9731;"}},
        {"an invalid UTF-8 sequence is U+FFFD, which Shift_JIS pages cannot hold",
         "件\xE4\xBB!\n",
         Input::Utf8,
         Page::ShiftJis,
         {"\x8C\x8F&#65533;!"}},
        {"the same in UTF-8 pages", "件\xE4\xBB!\n", Input::Utf8, Page::Utf8, {"件\uFFFD!"}},
        {"emoji in texts stay as written: only mail pages ask for pictures",
         "晴れ☀ 1\u20E3\n",
         Input::Utf8,
         Page::Utf8,
         {"晴れ☀ 1\u20E3"}},
        {"code page 932 into UTF-8 pages",
         "\x8C\x8F\x96\xBC\r\n",
         Input::Cp932,
         Page::Utf8,
         {"件名"}},
        {"chosen EUC-JP: an unmapped but well-formed character is one U+FFFD",
         "\xC6\xFC\xA9\xA1x\xFF\n",
         Input::EucJp,
         Page::Utf8,
         {"日\uFFFDx\uFFFD"}},
        {"chosen ISO-2022-JP: a line that does not shift back leaves the next line alone",
         "\x1B$B$3\nabc\n",
         Input::Iso2022Jp,
         Page::ShiftJis,
         {"\x82\xB1", "abc"}},
        {"chosen UTF-16 without a byte order mark is little-endian",
         std::string("a\0\n\0", 4),
         Input::Utf16,
         Page::Utf8,
         {"a"}},
        {"a lone UTF-16 surrogate and an odd last byte",
         std::string("\xFF\xFE\x00\xD8x\0y", 7),
         Input::Auto,
         Page::Utf8,
         {"\uFFFDx\uFFFD"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir / ("text" + std::to_string(number++) + ".txt");
        testing::WriteBytes(path, c.bytes);
        FileTextSources sources;
        EXPECT_EQ(testing::ReadSource(sources, path, testing::PageOptions(c.page, c.input)),
                  c.lines);
    }
}

TEST(TextReading, SplitsLinesAfterDecoding) {
    // UTF-16, whose line ends are two bytes each: CR LF, lone CR and lone LF, a CR LF pair cut
    // by the edge of the reader's 64 KiB block, and a surrogate pair cut by the next edge.
    std::string file("\xFF\xFE", 2);
    Lines lines;
    // Writes each UTF-16 unit low byte first, matching the FF FE mark, then the line end. It also
    // records the UTF-8 line the reader must give.
    auto add = [&](const std::u16string& text, std::string utf8, std::u16string_view end) {
        for (std::u16string_view part : {std::u16string_view(text), end}) {
            for (char16_t unit : part) {
                file += static_cast<char>(unit & 0xFF);
                file += static_cast<char>(unit >> 8);
            }
        }
        lines.push_back(std::move(utf8));
    };
    // With units = 32766, the mark plus 65532 text bytes put the CR at byte 65534. Its LF, at
    // 65536, is then the first byte of the second block.
    const std::size_t units = (65536 - 4) / 2; // after the 2-byte mark, a CR at byte 65534
    add(std::u16string(units, u'a'), std::string(units, 'a'), u"\r\n");
    // This line's text starts at byte 65538, and its 32766 units end at 131070. That puts the
    // surrogate pair's first unit just before 131072, the next block edge, and its second unit
    // just after it.
    add(std::u16string(units, u'b') + u"\U0001F600", std::string(units, 'b') + "😀", u"\r");
    add(u"c", "c", u"\n");
    add(u"", "", u"\r\n");
    // With no line end, "last" must still come out as the final line.
    add(u"last", "last", u"");
    // These checks confirm the layout arithmetic before reading, so a miscount fails here instead
    // of showing up as a wrong line.
    ASSERT_EQ(file.substr(65534, 4), std::string("\r\0\n\0", 4));
    ASSERT_EQ(file.substr(131070, 4), std::string("\x3D\xD8\x00\xDE", 4))
        << "a surrogate pair across the next edge";

    testing::TempFolder dir;
    testing::WriteBytes(dir / "utf16.txt", file);
    FileTextSources sources;
    EXPECT_EQ(testing::ReadSource(sources, dir / "utf16.txt", testing::PageOptions(Page::Utf8)),
              lines);
}

// Rewrites `path` with `bytes` of the same size and puts its modification time back, so that
// it looks like the version read before.
void RewriteKeepingVersion(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    testing::WriteBytes(path, bytes);
    // In this array, element 0 is the access time and element 1 the modification time. With the
    // old modification time and the same size, the rewritten file passes for the version already
    // read.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void Touch(const std::string& path) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Moves the modification time one second later and drops the nanoseconds. The size stays the
    // same, so only the time marks this as a new version.
    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
}

TEST(TextReading, RemembersWhatItLearntOfAFileVersion) {
    testing::TempFolder dir;
    // A single FileTextSources serves all three reads, since what it remembers of the file lives
    // in it.
    FileTextSources sources;

    // The encoding of a text: the same version is not examined again, a new one is.
    const std::string text = dir / "notes.txt";
    const auto options = testing::PageOptions(Page::Utf8);
    testing::WriteBytes(text, "é\n"); // UTF-8
    EXPECT_EQ(testing::ReadSource(sources, text, options), Lines{"é"});
    RewriteKeepingVersion(text, "\x83\x41\n"); // code page 932 "ア"
    // The bytes are not valid UTF-8, but the remembered encoding is reused, so the first byte
    // becomes U+FFFD and 0x41 stays "A".
    EXPECT_EQ(testing::ReadSource(sources, text, options), Lines{"\uFFFDA"}) << "still UTF-8";
    Touch(text);
    EXPECT_EQ(testing::ReadSource(sources, text, options), Lines{"ア"});
}

TEST(TextReading, ReportsFilesThatCannotBeRead) {
    testing::TempFolder dir;
    FileTextSources sources;
    for (bool mail : {false, true}) {
        SCOPED_TRACE(mail ? "mail" : "text");
        engine::TextOptions options;
        options.mail = mail;
        int error = 0;
        EXPECT_EQ(sources.Open(dir / "missing.txt", engine::TextRole::Input, options, error),
                  nullptr);
        EXPECT_EQ(error, ENOENT);
        // Opening the folder itself must fail with EISDIR.
        EXPECT_EQ(sources.Open(dir.path().string(), engine::TextRole::Input, options, error),
                  nullptr);
        EXPECT_EQ(error, EISDIR);

        // Every read of this file fails, for root too.
        error = 0;
        // Open may fail here, leaving its errno, or it may succeed with a first Next that fails
        // and a reported Error(). Either way the error must end up as EIO.
        auto source = sources.Open("/proc/self/mem", engine::TextRole::Input, options, error);
        if (source) {
            std::string_view line;
            EXPECT_FALSE(source->Next(line));
            error = source->Error();
        }
        EXPECT_EQ(error, EIO);
    }
}

} // namespace
} // namespace quorvane::sources
