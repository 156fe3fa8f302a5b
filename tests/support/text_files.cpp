/*
 * Writes and reads test files as raw bytes through binary streams, with helpers that build code
 * page 932 or UTF-16 input from UTF-8 text and split a page written by the program back into UTF-8
 * lines. Problems are reported with ADD_FAILURE, so the current test fails but goes on.
 */
#include "tests/support/text_files.h"

#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quorvane::testing {

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state is checked once after writing, so a failed open and a failed write both
    // end here.
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        // Each UTF-16 unit becomes two bytes: the unit 0x3042 gives 30 42 in big-endian order and
        // 42 30 otherwise.
        auto high = static_cast<char>(unit >> 8);
        auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteCp932Lines(const std::string& path, const std::vector<std::string>& lines,
                     std::string_view lineEnd) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += engine::EncodeCp932(line);
        bytes += lineEnd;
    }
    WriteBytes(path, bytes);
}

std::vector<std::string> ReadPageLines(const std::string& path, engine::PageEncoding page) {
    std::string bytes = ReadBytes(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << path << ": last line does not end in CR LF";
            // The rest of the file is taken as the last line; end + 2 then passes the size and
            // ends the loop.
            end = bytes.size();
        }
        std::string_view line(bytes.data() + start, end - start);
        // Since lines are split on CR LF, any CR or LF still inside a line is a lone one.
        if (line.find_first_of("\r\n") != std::string_view::npos)
            ADD_FAILURE() << path << ": a lone CR or LF inside line " << lines.size() + 1;
        if (page == engine::PageEncoding::Utf8) {
            if (engine::ValidUtf8Prefix(line) != line.size())
                ADD_FAILURE() << path << ": line " << lines.size() + 1 << " is not UTF-8";
            lines.emplace_back(line);
        } else {
            lines.push_back(engine::DecodeCp932(line));
        }
        // Skips the two bytes of the CR LF.
        start = end + 2;
    }
    return lines;
}

} // namespace quorvane::testing
