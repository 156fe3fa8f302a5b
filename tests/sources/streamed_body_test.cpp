// Text parts too long to hold whole are read from the file in pieces: every line comes out
// whole and in its place, whichever piece boundary it crosses.

#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quorvane::sources {
namespace {

using testing::Items;

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[group >> 18 & 63];
        out += kDigits[group >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
        if (i % 57 == 54)
            out += '\n';
    }
    return out + '\n';
}

struct Body {
    std::string bytes;  // as the part holds it, before its transfer encoding
    Items lines;        // what the reader is to be given, UTF-8
};

// About `size` bytes of numbered lines of many lengths, an empty one now and then; `unit` (its
// UTF-8 form `shown`) makes up the text of each, `lineEnd` ends them, and every line numbered in
// `longLines` is that many units long.
Body Lines(std::size_t size, std::string_view unit, std::string_view shown,
           std::string_view lineEnd, const std::vector<std::pair<int, std::size_t>>& longLines = {}) {
    Body body;
    for (int i = 0; body.bytes.size() < size; ++i) {
        std::size_t units = static_cast<std::size_t>(i * 7919 % 211);
        for (const auto& [at, length] : longLines)
            if (at == i)
                units = length;
        std::string line = i % 97 == 5 ? "" : std::to_string(i) + " ";
        std::string text = line;
        if (!line.empty())
            for (std::size_t k = 0; k < units; ++k) {
                line += unit;
                text += shown;
            }
        body.bytes += line;
        body.bytes += lineEnd;
        body.lines.push_back(text);
    }
    body.bytes += "end\n";
    body.lines.push_back("end");
    return body;
}

// Lines of 64 bytes with CR LF after a first of 65, so that every piece of 64 KiB the part is
// read in ends between a CR and its LF.
Body CrAtEveryPieceEnd(std::size_t size) {
    Body body;
    for (int i = 0; body.bytes.size() < size; ++i) {
        std::string text = std::to_string(i);
        text.resize(i == 0 ? 63 : 62, 'x');
        body.bytes += text + "\r\n";
        body.lines.push_back(text);
    }
    return body;
}

TEST(StreamedBodies, EveryLineComesOutWholeAcrossThePiecesItIsReadIn) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const struct {
        const char* why;
        std::string type; // the part's header fields
        std::function<std::string(const std::string&)> encode;
        Body body;
    } cases[] = {
        {"UTF-8, 8 bit, LF",
         "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n",
         [](const std::string& b) { return b; }, Lines(5 * kMiB, "日本語", "日本語", "\n")},
        {"Shift_JIS in base64, CR LF",
         "Content-Type: text/plain; charset=Shift_JIS\nContent-Transfer-Encoding: base64\n",
         Base64, Lines(5 * kMiB, "\x93\xFA\x96\x7B", "日本", "\r\n")},
        {"lines longer than a read piece and than what is decoded at once, among short ones",
         "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n",
         [](const std::string& b) { return b; },
         Lines(6 * kMiB, "語", "語", "\n", {{40, 30'000}, {41, 500'000}, {300, 22'000}})},
        {"CR LF split by the end of every piece read",
         "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n",
         [](const std::string& b) { return b; }, CrAtEveryPieceEnd(5 * kMiB)},
        {"Shift_JIS, a line longer than what is decoded at once",
         "Content-Type: text/plain; charset=Shift_JIS\nContent-Transfer-Encoding: 8bit\n",
         [](const std::string& b) { return b; },
         Lines(5 * kMiB, "\x93\xFA", "日", "\n", {{10, 700'000}})},
    };
    testing::TempFolder dir;
    engine::TextOptions options;
    options.mail = true;
    options.page = engine::PageEncoding::Utf8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir / "long.eml";
        testing::WriteBytes(path, "Subject: long\n" + c.type + "\n" + c.encode(c.body.bytes));
        FileTextSources sources;
        Items items = testing::ReadMail(sources, {path}, options);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.front(), "@message long |  | ");
        items.erase(items.begin());
        EXPECT_EQ(items.size(), c.body.lines.size());
        const auto differ = std::mismatch(items.begin(), items.end(), c.body.lines.begin(),
                                          c.body.lines.end());
        if (differ.first != items.end()) {
            ADD_FAILURE() << "line " << (differ.first - items.begin()) << " differs: "
                          << differ.first->substr(0, 80);
        }
    }
}

} // namespace
} // namespace quorvane::sources
