/*
 * Checks that LineReader splits a file into lines at CR LF, lone CR and lone LF, keeps every other
 * byte as it is, and rejoins lines cut by its buffer. It also checks that it refuses folders and
 * missing files with the matching errno. ReadAll reads each file to its end and, for every case,
 * checks that CountLines reports the same number of lines.
 */
#include "engine/line_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quorvane::engine {
namespace {

using Lines = std::vector<std::string>;

Lines ReadAll(const std::string& path) {
    LineReader reader;
    int error = 0;
    EXPECT_TRUE(reader.Open(path, error));
    Lines lines;
    std::string_view line;
    while (reader.Next(line))
        lines.emplace_back(line);
    EXPECT_EQ(reader.Error(), 0);
    // Starting at -1 means a CountLines that never sets the count fails the comparison, even for
    // an empty file.
    std::int64_t count = -1;
    EXPECT_TRUE(CountLines(path, count, error));
    EXPECT_EQ(count, static_cast<std::int64_t>(lines.size())) << "count and read agree";
    return lines;
}

// Only CR directly followed by LF is one line end, so "a\n\rb" has an empty line between its LF
// and CR. A final CR alone still ends one empty line. The 65535 'a's put the CR of the CR LF as
// the last byte of a 64 KiB first buffer and the LF at the start of the next.
TEST(LineReader, SplitsAtEveryKindOfLineEnd) {
    testing::TempFolder dir;
    const struct {
        const char* why;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"last line without an end", "a\r\nb", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"an empty line between two lone LFs", "a\n\nb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\r\n", {"", ""}},
        {"a lone final CR", "\r", {""}},
        {"CR LF cut by the first buffer's edge", std::string(65535, 'a') + "\r\nb",
         {std::string(65535, 'a'), "b"}},
        {"lone CR at the first buffer's edge", std::string(65535, 'a') + "\rb",
         {std::string(65535, 'a'), "b"}},
        {"bytes kept as they are", std::string("\x8C\x8F\0\xFF", 4) + "\r\n",
         {std::string("\x8C\x8F\0\xFF", 4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        testing::WriteBytes(dir / "in.txt", c.bytes);
        EXPECT_EQ(ReadAll(dir / "in.txt"), c.lines);
    }
}

TEST(LineReader, LinesAcrossBufferBoundariesComeOutWhole) {
    testing::TempFolder dir;
    // CR LF pairs cut by the 64 KiB buffer edge at every offset near it, and a line far
    // longer than the buffer.
    std::string bytes;
    Lines expected;
    for (int i = 0; i < 70000; ++i) {
        std::string line(static_cast<std::size_t>(i % 7 + 1), static_cast<char>('a' + i % 26));
        // Line lengths 1 to 7 and ends of 2 or 1 bytes shift every line's position, so the buffer
        // edges fall at many different offsets. i=0 gives "a\r\n", i=1 gives "bb\r" and i=2 gives
        // "ccc\n".
        bytes += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        expected.push_back(line);
    }
    std::string longLine(300000, 'x');
    // The 300000-byte line spans more than four 64 KiB buffers, and "end" has no line end after
    // it.
    bytes += longLine + "\r\nend";
    expected.push_back(longLine);
    expected.push_back("end");
    testing::WriteBytes(dir / "in.txt", bytes);
    EXPECT_EQ(ReadAll(dir / "in.txt"), expected);
}

TEST(LineReader, RefusesFoldersAndMissingFiles) {
    testing::TempFolder dir;
    LineReader reader;
    int error = 0;
    // The same reader is reused after a failed open; a folder gives EISDIR and a missing path
    // ENOENT.
    EXPECT_FALSE(reader.Open(dir.path().string(), error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(reader.Open(dir / "missing", error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace
} // namespace quorvane::engine
