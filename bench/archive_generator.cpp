/*
 * Generates a mail archive for the benchmarks. MessageMaker draws headers and body lines from
 * fixed word lists with a seeded mt19937, and Writer converts each UTF-8 line to code page 932,
 * ends it with CR LF and counts the bytes. GenerateArchive writes a title line and then numbered
 * messages until it reaches either the byte target or the message count.
 */
#include "bench/archive_generator.h"

#include "engine/texts/cp932.h"

#include <array>
#include <cstdio>
#include <random>
#include <string_view>

namespace quorvane::bench {
namespace {

constexpr std::array<std::string_view, 16> kJapaneseWords{
    "読書会", "お知らせ", "次回", "会議室", "予定", "確認", "よろしく", "お願いします",
    "資料", "東京", "週末", "参加", "課題図書", "感想", "ありがとうございました", "以上です"};
// These words put "<", ">" and "&" into the subjects and bodies among the Japanese text.
constexpr std::array<std::string_view, 12> kAsciiWords{
    "meeting", "page", "HTML", "1996", "10/12", "mail", "list", "x < y", "a > b", "A&B",
    "<tag>", "http://example.jp/"};
constexpr std::array<std::string_view, 8> kNames{"山田 太郎", "鈴木 花子", "佐藤 次郎",
                                                 "田中 一郎", "高橋 美咲", "伊藤 健",
                                                 "渡辺 さくら", "中村 修"};
constexpr std::array<std::string_view, 7> kDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

class Writer {
public:
    explicit Writer(std::FILE* file) : file_(file) {}
    // The count covers the encoded bytes, CR LF included, which is the size the byte target is
    // compared against.
    void Line(std::string_view utf8) {
        encoded_.clear();
        engine::AppendCp932(utf8, encoded_);
        encoded_ += "\r\n";
        std::fwrite(encoded_.data(), 1, encoded_.size(), file_);
        bytes_ += encoded_.size();
    }
    std::uint64_t Bytes() const { return bytes_; }

private:
    std::FILE* file_;
    std::string encoded_;
    std::uint64_t bytes_ = 0;
};

class MessageMaker {
public:
    explicit MessageMaker(std::uint32_t seed) : random_(seed) {}

    // Every message opens with a "Message:" line holding its number. The day falls in 1 to 28, the
    // hour in 10 to 23 and the minute in 10 to 59, and one subject in four gets a marker appended.
    // The empty line ends the headers.
    void Write(Writer& out, std::uint64_t number, std::uint64_t averageBodyLines) {
        const std::string name(Pick(kNames));
        out.Line("Message: " + std::to_string(number));
        out.Line("Received: from mail" + std::to_string(Below(99)) +
                 ".example.jp by relay.example.jp (8.7.5/3.4W)");
        out.Line("Message-Id: <1996" + std::to_string(1000000 + number) + ".AA" +
                 std::to_string(Below(99999)) + "@mail.example.jp>");
        out.Line("Subject: " + Sentence(3) + (Below(4) == 0 ? " <重要>" : ""));
        out.Line("Date: " + std::string(Pick(kDays)) + ", " + std::to_string(1 + Below(28)) +
                 " Oct 1996 " + std::to_string(10 + Below(14)) + ":" +
                 std::to_string(10 + Below(50)) + ":00 +0900");
        out.Line("To: " + name + " <user" + std::to_string(Below(500)) + "@example.jp>");
        out.Line("X-Mailer: AL-Mail32 Version 1.10");
        out.Line("");
        // The body has between half the average and one and a half times it: an average of 20
        // gives 10 to 30 lines, 20 on average. An average of 0 gives 0 lines.
        std::uint64_t lines = averageBodyLines / 2 + Below(averageBodyLines + 1);
        for (std::uint64_t i = 0; i < lines; ++i)
            out.Line(BodyLine());
    }

private:
    // Gives a uniform value from 0 to limit minus 1. A limit of 0 gives 0 rather than an empty
    // range.
    std::uint64_t Below(std::uint64_t limit) {
        return std::uniform_int_distribution<std::uint64_t>(0, limit == 0 ? 0 : limit - 1)(
            random_);
    }
    template <typename List> std::string_view Pick(const List& list) {
        return list[Below(list.size())];
    }
    // One word in three is ASCII with a space on each side; Japanese words are joined without
    // spaces.
    std::string Sentence(std::uint64_t words) {
        std::string text;
        for (std::uint64_t i = 0; i < words; ++i) {
            if (Below(3) == 0) {
                text += ' ';
                text += Pick(kAsciiWords);
                text += ' ';
            } else {
                text += Pick(kJapaneseWords);
            }
        }
        return text;
    }
    std::string BodyLine() {
        // Each of the twelve outcomes is equally likely: one in twelve lines is empty, one a "> "
        // quote, one indented, and one a five-word sentence, a tenth of which are "----" rule
        // lines instead. The other eight in twelve are longer sentences.
        switch (Below(12)) {
        case 0:
            return "";
        case 1:
            return "> " + Sentence(4 + Below(6));
        case 2:
            return "  " + Sentence(3 + Below(5));
        case 3:
            return Below(10) == 0 ? "----" : Sentence(5);
        default:
            return Sentence(5 + Below(10));
        }
    }

    std::mt19937 random_;
};

} // namespace

std::uint64_t GenerateArchive(const std::string& path, const ArchiveShape& shape) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    Writer out(file);
    MessageMaker maker(shape.seed);
    out.Line("読書会 メーリングリスト 保存ファイル");
    // A byte target, when set, wins over the message count. The last message is still written
    // whole, so the file can end a little past the target.
    for (std::uint64_t i = 1; shape.targetBytes > 0 ? out.Bytes() < shape.targetBytes
                                                    : i <= shape.messages;
         ++i)
        maker.Write(out, i, shape.bodyLinesPerMessage);
    // The result is 0 when closing fails, even after every line was handed to fwrite.
    bool ok = std::fclose(file) == 0;
    return ok ? out.Bytes() : 0;
}

} // namespace quorvane::bench
