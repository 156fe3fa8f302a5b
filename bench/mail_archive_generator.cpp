/*
 * Builds a mail archive for benchmarks whose bytes depend only on the seed and target size.
 * GenerateMailArchive numbers messages from 1 and asks one MessageMaker for each until the byte
 * target is reached. MessageMaker draws every choice from a single seeded mt19937, so the number
 * and order of its random calls decide the output; adding or reordering a call changes every later
 * message. Its text comes from the word tables, and it encodes headers and bodies with the Base64
 * and QuotedPrintable helpers or with Jis, which converts UTF-8 to ISO-2022-JP through one iconv
 * descriptor that the maker reuses.
 */
#include "bench/mail_archive_generator.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

namespace quorvane::bench {
namespace {

constexpr std::array<std::string_view, 20> kWords{
    "読書会",   "お知らせ", "次回の",       "会議室で", "予定を",
    "確認して", "よろしく", "お願いします", "資料を",   "東京の",
    "週末に",   "参加者",   "課題図書",     "感想を",   "ありがとうございました",
    "以上です", "①番目の",  "ｶﾀｶﾅ",         "送ります", "について"};
constexpr std::array<std::string_view, 10> kAsciiWords{
    "meeting", "PDF", "2024", "10/12", "mail", "list", "x < y", "A&B", "http://example.jp/", "OK"};
constexpr std::array<std::string_view, 8> kNames{"山田 太郎",   "鈴木 花子", "佐藤 次郎",
                                                 "田中 一郎",   "高橋 美咲", "伊藤 健",
                                                 "渡辺 さくら", "中村 修"};
constexpr std::array<std::string_view, 7> kDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Encodes each 3-byte group as four digits and pads a short last group with '=': two bytes give
// three digits and one '='. With lineLength 76, a newline follows every 19 groups (57 bytes), but
// never after the last group. A lineLength of 0 gives one unbroken line, which is what encoded
// words need.
std::string Base64(std::string_view bytes, std::size_t lineLength) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
        column += 4;
        if (lineLength > 0 && column >= lineLength && i + 3 < bytes.size()) {
            out += '\n';
            column = 0;
        }
    }
    return out;
}

// Escapes bytes of 0x80 and above, and '=' itself, as =XX, so byte 0xE3 becomes =E3. It inserts a
// soft break "=\n" whenever the next piece would push the line past 75 characters, so an escape is
// never split. Real newlines pass through and restart the count.
std::string QuotedPrintable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t column = 0;
    for (char c : text) {
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        std::string piece = b >= 0x80 || c == '=' ? std::string{'=', kHex[b >> 4], kHex[b & 15]}
                                                  : std::string(1, c);
        if (column + piece.size() > 75) {
            out += "=\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

// Owns one iconv descriptor, which the destructor closes; copying is deleted so that two objects
// never close the same descriptor.
class Jis {
public:
    Jis() : cd_(iconv_open("ISO-2022-JP-3", "UTF-8")) {}
    ~Jis() { iconv_close(cd_); }
    Jis(const Jis&) = delete;
    Jis& operator=(const Jis&) = delete;

    std::string Encode(std::string_view utf8) {
        // Allows three output bytes per input byte, plus room for the escape sequences.
        std::string out(utf8.size() * 3 + 16, '\0');
        char* in = const_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        // Resets the shift state so each call starts fresh, whatever an earlier call left behind.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        iconv(cd_, &in, &inLeft, &dst, &dstLeft);
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft); // back to ASCII
        // Keeps only the bytes the two conversion calls wrote, dropping the unused tail of the
        // buffer.
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    iconv_t cd_;
};

class MessageMaker {
public:
    explicit MessageMaker(std::uint32_t seed) : random_(seed) {}

    std::string Make(std::uint64_t number) {
        // One message in three puts its encoded words in UTF-8; the rest use ISO-2022-JP.
        const bool utf8Headers = Below(3) == 0;
        const std::string name(Pick(kNames));
        std::string m;
        m += "From user" + std::to_string(Below(500)) + "@example.jp " + std::string(Pick(kDays)) +
             " Oct " + std::to_string(1 + Below(28)) + " 10:" + std::to_string(10 + Below(50)) +
             ":00 2024\n";
        m += "Return-Path: <user" + std::to_string(Below(500)) + "@example.jp>\n";
        m += "Received: from mail" + std::to_string(Below(99)) +
             ".example.jp (mail.example.jp [192.0.2." + std::to_string(Below(250)) +
             "])\n\tby relay.example.jp (Postfix) with ESMTP id " + std::to_string(Below(999999)) +
             "\n\tfor <list@example.jp>; Mon, 7 Oct 2024 10:00:00 +0900 (JST)\n";
        m += "Message-ID: <" + std::to_string(number) + ".list@example.jp>\n";
        // Half of the messages after the first reply to an earlier one. For message 5 the parent
        // is 1 to 4, and the first reference lies between 1 and the parent, so every reference
        // points back to a message already written.
        if (number > 1 && Below(2) == 0) {
            const std::uint64_t parent = 1 + Below(number - 1);
            m += "In-Reply-To: <" + std::to_string(parent) + ".list@example.jp>\n";
            m += "References: <" + std::to_string(1 + Below(parent)) + ".list@example.jp>\n <" +
                 std::to_string(parent) + ".list@example.jp>\n";
        }
        m += "Date: " + std::string(Pick(kDays)) + ", " + std::to_string(1 + Below(28)) +
             " Oct 2024 " + std::to_string(10 + Below(14)) + ":" + std::to_string(10 + Below(50)) +
             ":00 +0900\n";
        m += "From: " + EncodedWord(name, utf8Headers) + " <user" + std::to_string(Below(500)) +
             "@example.jp>\n";
        m += "To: list@example.jp\n";
        m += "Subject: " + std::string(Below(3) == 0 ? "Re: " : "") +
             EncodedWord(Sentence(3), utf8Headers) + "\n";
        m += "MIME-Version: 1.0\n";
        m += "X-Mailer: Generated Mailer 1.0\n";
        // Picks the body form with weights out of 20: 8 for ISO-2022-JP 7bit, 5 for UTF-8 base64,
        // 3 for quoted-printable, 2 for multipart/alternative, and the remaining 2 (18 and 19) for
        // multipart/mixed.
        switch (Below(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            m += "Content-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: "
                 "7bit\n\n";
            m += JisBody();
            break;
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            m += "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: "
                 "base64\n\n";
            m += Base64(Utf8Body(), 76) + "\n";
            break;
        case 13:
        case 14:
        case 15:
            m += "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: "
                 "quoted-printable\n\n";
            m += QuotedPrintable(Utf8Body());
            break;
        case 16:
        case 17:
            // Boundaries carry the message number, so each message's parts have a delimiter of
            // their own.
            m += "Content-Type: multipart/alternative; boundary=\"alt" + std::to_string(number) +
                 "\"\n\n";
            m += "--alt" + std::to_string(number) +
                 "\nContent-Type: text/plain; charset=ISO-2022-JP\n\n" + JisBody();
            m += "--alt" + std::to_string(number) +
                 "\nContent-Type: text/html; charset=UTF-8\nContent-Transfer-Encoding: "
                 "quoted-printable\n\n" +
                 QuotedPrintable("<html><body><p>" + Utf8Body() + "</p></body></html>\n");
            m += "--alt" + std::to_string(number) + "--\n";
            break;
        default:
            m +=
                "Content-Type: multipart/mixed; boundary=\"mix" + std::to_string(number) + "\"\n\n";
            m += "--mix" + std::to_string(number) +
                 "\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: "
                 "base64\n\n" +
                 Base64(Utf8Body(), 76) + "\n";
            m += "--mix" + std::to_string(number) +
                 "\nContent-Type: application/pdf; name=\"report.pdf\"\n"
                 "Content-Disposition: attachment; filename=\"report.pdf\"\n"
                 "Content-Transfer-Encoding: base64\n\n" +
                 Base64(Attachment(), 76) + "\n";
            m += "--mix" + std::to_string(number) + "--\n";
            break;
        }
        // A blank line ends each message before the next "From " line.
        m += "\n";
        return m;
    }

private:
    // Returns a uniform value from 0 to limit-1; a limit of 0 yields 0 rather than building an
    // inverted range.
    std::uint64_t Below(std::uint64_t limit) {
        return std::uniform_int_distribution<std::uint64_t>(0, limit == 0 ? 0 : limit - 1)(random_);
    }
    template <typename List> std::string_view Pick(const List& list) {
        return list[Below(list.size())];
    }
    // Each word is ASCII one time in four, padded with spaces; otherwise it is taken from the
    // Japanese word table.
    std::string Sentence(std::uint64_t words) {
        std::string text;
        for (std::uint64_t i = 0; i < words; ++i) {
            if (Below(4) == 0) {
                text += ' ';
                text += Pick(kAsciiWords);
                text += ' ';
            } else {
                text += Pick(kWords);
            }
        }
        return text;
    }
    std::string EncodedWord(const std::string& utf8, bool asUtf8) {
        return asUtf8 ? "=?UTF-8?B?" + Base64(utf8, 0) + "?="
                      : "=?ISO-2022-JP?B?" + Base64(jis_.Encode(utf8), 0) + "?=";
    }
    // Produces between 8 and 37 lines, each ending in a newline. One line in ten is blank, one in
    // ten is quoted with "> " and holds 4 to 8 words, and the rest hold 5 to 12 words.
    std::string Utf8Body() {
        std::string body;
        const std::uint64_t lines = 8 + Below(30);
        for (std::uint64_t i = 0; i < lines; ++i) {
            switch (Below(10)) {
            case 0:
                body += "\n";
                break;
            case 1:
                body += "> " + Sentence(4 + Below(5)) + "\n";
                break;
            default:
                body += Sentence(5 + Below(8)) + "\n";
                break;
            }
        }
        return body;
    }
    // Converts line by line, so each line returns to ASCII before its newline.
    std::string JisBody() {
        std::string body;
        for (std::string_view line : Lines(Utf8Body())) {
            body += jis_.Encode(line);
            body += '\n';
        }
        return body;
    }
    // Splits on newlines and drops any text after the last one; for example, "a\nb\n" gives {"a",
    // "b"}. Utf8Body always ends in a newline, so nothing is lost.
    static std::vector<std::string_view> Lines(std::string_view text) {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos;
             start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    // Produces between 1024 and 17407 random bytes for the attachment part.
    std::string Attachment() {
        std::string bytes(1024 + Below(16 * 1024), '\0');
        for (char& b : bytes)
            b = static_cast<char>(Below(256));
        return bytes;
    }

    std::mt19937 random_;
    // One converter is reused for every ISO-2022-JP encoded word and body.
    Jis jis_;
};

} // namespace

// Messages keep coming until the running total reaches targetBytes, so the file overshoots the
// target by less than one message. A target of 0 writes an empty file and returns 0, as does a
// failed open or close.
std::uint64_t GenerateMailArchive(const std::string& path, const MailArchiveShape& shape) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    MessageMaker maker(shape.seed);
    std::uint64_t bytes = 0;
    for (std::uint64_t number = 1; bytes < shape.targetBytes; ++number) {
        const std::string message = maker.Make(number);
        std::fwrite(message.data(), 1, message.size(), file);
        bytes += message.size();
    }
    const bool ok = std::fclose(file) == 0;
    return ok ? bytes : 0;
}

} // namespace quorvane::bench
