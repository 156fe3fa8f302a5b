#include "engine/texts/line_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quorvane::engine {
namespace {

using Lines = std::vector<std::string>;

// The lines as NextPiece gives them, put together; each piece that does not end its line gives
// back a few bytes, as a decoder gives back a character cut in two.
Lines ReadInPieces(const std::string& path) {
    LineReader reader;
    int error = 0;
    EXPECT_TRUE(reader.Open(path, error));
    Lines lines;
    std::string line;
    std::string_view piece;
    bool lineEnds = false;
    std::size_t pieces = 0;
    while (reader.NextPiece(piece, lineEnds)) {
        if (lineEnds) {
            lines.push_back(line.append(piece));
            line.clear();
            continue;
        }
        const std::size_t back = ++pieces % 4;
        EXPECT_GT(piece.size(), back);
        line.append(piece.substr(0, piece.size() - back));
        reader.GiveBack(back);
    }
    EXPECT_EQ(reader.Error(), 0);
    EXPECT_EQ(line, "");
    return lines;
}

Lines ReadAll(const std::string& path) {
    LineReader reader;
    int error = 0;
    EXPECT_TRUE(reader.Open(path, error));
    Lines lines;
    std::string_view line;
    while (reader.Next(line))
        lines.emplace_back(line);
    EXPECT_EQ(reader.Error(), 0);
    std::int64_t count = -1;
    EXPECT_TRUE(CountLines(path, count, error));
    EXPECT_EQ(count, static_cast<std::int64_t>(lines.size())) << "count and read agree";
    EXPECT_EQ(ReadInPieces(path), lines) << "read in pieces, the lines are the same";
    return lines;
}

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
        bytes += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        expected.push_back(line);
    }
    std::string longLine(300000, 'x');
    bytes += longLine + "\r\nend";
    expected.push_back(longLine);
    expected.push_back("end");
    // Long lines ending where a piece would: a CR that waits for its LF, a last line without
    // an end.
    bytes += "\r";
    for (std::size_t length : {32768u, 65535u, 65536u, 98303u}) {
        bytes += std::string(length, 'y') + "\r";
        expected.push_back(std::string(length, 'y'));
    }
    bytes += "\n" + std::string(70000, 'z');
    expected.push_back(std::string(70000, 'z'));
    testing::WriteBytes(dir / "in.txt", bytes);
    EXPECT_EQ(ReadAll(dir / "in.txt"), expected);
}

TEST(LineReader, RefusesFoldersAndMissingFiles) {
    testing::TempFolder dir;
    LineReader reader;
    int error = 0;
    EXPECT_FALSE(reader.Open(dir.path().string(), error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(reader.Open(dir / "missing", error));
    EXPECT_EQ(error, ENOENT);
}

} // namespace
} // namespace quorvane::engine
