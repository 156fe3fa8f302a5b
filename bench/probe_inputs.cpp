/*
 * Writes the large probe files that bench/probe_inputs.h describes: long Japanese lines in several
 * encodings, texts of many pages, and mbox messages with many parts, many or long headers, large
 * encoded bodies, or a threaded mailing list. Each writer holds only bounded pieces in memory,
 * either one converted chunk of at least 64 KiB or a block written once it passes 1 MiB, and
 * passes them to Output. Output counts the bytes, and its Close returns 0 when the open, any write
 * or the close failed. Character set conversion goes through iconv in Convert, and IconvName
 * supplies the iconv name for each TextEncoding.
 */
#include "bench/probe_inputs.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace quorvane::bench {
namespace {

// Kanji, kana and Japanese punctuation only: every code page 932 byte of it is 0x40 or above,
// every EUC-JP byte above 0x7F.
constexpr std::string_view kJapanese =
    "日本語の長い行はここで続きます。漢字と仮名だけで書かれていて、区切りの記号も全角です。"
    "読書会の記録は月ごとに一つの文書にまとめられ、誰も改行を入れませんでした。";

// A file written in large blocks.
class Output {
public:
    // The file opens on construction; a failed open leaves file_ null, which Write skips and Close
    // reports as a failure.
    explicit Output(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    // Closes the file when Close was never called, in which case any error is lost.
    ~Output() {
        if (file_)
            std::fclose(file_);
    }
    // Copying is deleted because each copy's destructor would close the same FILE.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Bytes are counted even when the file is null or the write falls short; failed_ then makes
    // Close return 0.
    void Write(std::string_view bytes) {
        if (file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            failed_ = true;
        written_ += bytes.size();
    }
    // The bytes written, or 0 when the file could not be written.
    std::uint64_t Close() {
        // A null file_, from a failed open, counts as a failure even when nothing was written.
        if (!file_ || std::fclose(file_) != 0)
            failed_ = true;
        file_ = nullptr;
        return failed_ ? 0 : written_;
    }

private:
    // Null when fopen failed or after Close.
    std::FILE* file_;
    bool failed_ = false;
    // Total bytes passed to Write, returned by Close only when nothing failed.
    std::uint64_t written_ = 0;
};

// Converts UTF-8 text to the iconv encoding `to`, and returns the input unchanged when iconv_open
// fails.
std::string Convert(std::string_view utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    // Leaves room for four output bytes per input byte, plus 16 for the closing shift sequence;
    // for example, 9 input bytes get 52 bytes of space.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    iconv(cd, &in, &inLeft, &dst, &dstLeft);
    iconv(cd, nullptr, nullptr, &dst, &dstLeft); // back to ASCII at the end
    iconv_close(cd);
    // dstLeft is the unused space, so this keeps only the bytes iconv produced.
    out.resize(out.size() - dstLeft);
    return out;
}

// Maps each TextEncoding to a name iconv_open takes; a value outside the enum falls back to UTF-8.
const char* IconvName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp932:
        return "CP932";
    case TextEncoding::EucJp:
        return "EUC-JP-MS";
    case TextEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16:
        return "UTF-16LE";
    }
    return "UTF-8";
}

// Appends whole copies of text until the result is at least `bytes` long, so it overshoots by less
// than one copy; text must not be empty, or the loop never ends.
std::string Repeated(std::string_view text, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes)
        out += text;
    return out;
}

// The mbox "From " line that opens every message these writers produce.
constexpr std::string_view kSeparator = "From list@example.jp Mon Jan  1 09:00:00 2024\n";

// Packs each three bytes into four six-bit digit indexes; for example, bytes 0xFF 0x00 0x00 give
// indexes 63, 48, 0 and 0. Trailing bytes short of a full three are not encoded.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const auto c = static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[a >> 2];
        out += kDigits[((a & 3) << 4) | (b >> 4)];
        out += kDigits[((b & 15) << 2) | (c >> 6)];
        out += kDigits[c & 63];
    }
    return out; // callers give a multiple of three bytes
}

// Escapes each byte of 0x80 or above, and each '=', as '=' followed by two uppercase hex digits,
// and copies every other byte, newlines included, as it is.
std::string QuotedPrintable(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t lineLength = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        std::string piece = b >= 0x80 || c == '='
                                ? std::string{'=', kHex[b >> 4], kHex[b & 15]}
                                : std::string(1, c);
        // Inserts a soft '=' line break before any piece that would take the line past 75
        // characters, so no output line holds more than 76; input newlines do not reset
        // lineLength.
        if (lineLength + piece.size() > 75) {
            out += "=\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    }
    return out + "\n";
}

} // namespace

// The returned string is empty for a value outside the enum.
std::string_view EncodingOption(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp932:
        return "cp932";
    case TextEncoding::EucJp:
        return "euc-jp";
    case TextEncoding::Iso2022Jp:
        return "iso-2022-jp";
    case TextEncoding::Utf8:
        return "utf-8";
    case TextEncoding::Utf16:
        return "utf-16";
    }
    return "";
}

std::uint64_t WriteLongLine(const std::string& path, TextEncoding encoding, std::uint64_t bytes,
                            std::string_view start, std::string_view before) {
    const char* name = IconvName(encoding);
    // One chunk of at least 64 KiB of Japanese text, converted once and then written as many times
    // as the line needs.
    const std::string chunk = Convert(Repeated(kJapanese, 64 * 1024), name);
    Output out(path);
    // A UTF-16 file begins with the little-endian byte order mark FF FE, to match UTF-16LE.
    if (encoding == TextEncoding::Utf16)
        out.Write("\xFF\xFE");
    // `before` forms a line of its own ahead of the long one.
    if (!before.empty())
        out.Write(Convert(std::string(before) + "\n", name));
    out.Write(Convert(start, name));
    // line starts at the UTF-8 size of start and grows by one converted chunk per pass, so the
    // finished line exceeds `bytes` by less than one chunk.
    std::uint64_t line = start.size();
    // Whole blocks only: an ISO-2022-JP block ends back in ASCII.
    while (line < bytes) {
        out.Write(chunk);
        line += chunk.size();
    }
    // The short last line that follows the long one.
    out.Write(Convert("\nthe end\n", name));
    return out.Close() == 0 ? 0 : line;
}

std::uint64_t WriteManyPagesText(const std::string& path, std::uint64_t pages,
                                 std::uint64_t lineBytes) {
    Output out(path);
    // Without lineBytes, each page's line is a fixed short text.
    const std::string line = lineBytes > 0 ? std::string(lineBytes, 'x') : "a line of the page";
    std::string block;
    for (std::uint64_t i = 0; i < pages; ++i) {
        block += "Message: " + std::to_string(i) + "\r\nSubject: page " + std::to_string(i) +
                 "\r\n";
        block += line;
        block += "\r\n";
        // The block is written once it passes 1 MiB, so memory stays near that size whatever the
        // value of pages.
        if (block.size() > (1 << 20)) {
            out.Write(block);
            block.clear();
        }
    }
    out.Write(block);
    // Reports the larger of lineBytes and 20 as the largest line.
    return out.Close() == 0 ? 0 : std::max<std::uint64_t>(lineBytes, 20);
}

std::uint64_t WriteManyPartsMessage(const std::string& path, std::uint64_t parts) {
    Output out(path);
    out.Write(kSeparator);
    out.Write("From: a@example.jp\nSubject: parts\nMIME-Version: 1.0\n"
              "Content-Type: multipart/mixed; boundary=\"b\"\n\n");
    std::string block;
    for (std::uint64_t i = 0; i < parts; ++i) {
        // Each part is a delimiter line, an empty header section and an empty body.
        block += "--b\n\n\n";
        if (block.size() > (1 << 20)) {
            out.Write(block);
            block.clear();
        }
    }
    out.Write(block);
    // The closing delimiter ends the multipart body.
    out.Write("--b--\n");
    return out.Close() == 0 ? 0 : 1;
}

std::uint64_t WriteManyHeadersMessage(const std::string& path, std::uint64_t lines) {
    Output out(path);
    out.Write(kSeparator);
    out.Write("From: a@example.jp\nSubject: headers\n");
    std::string block;
    for (std::uint64_t i = 0; i < lines; ++i) {
        block += "X-Filler: " + std::to_string(1000000 + i) + "\n";
        if (block.size() > (1 << 20)) {
            out.Write(block);
            block.clear();
        }
    }
    out.Write(block);
    out.Write("\nbody\n");
    return out.Close() == 0 ? 0 : 20;
}

std::uint64_t WriteLongHeaderMessage(const std::string& path, std::uint64_t bytes) {
    Output out(path);
    out.Write(kSeparator);
    out.Write("From: a@example.jp\nSubject: ");
    // One MiB of 'a', written until `bytes` is reached, so the Subject is rounded up to whole MiB;
    // for example, 1.5 MiB gives 2 MiB.
    const std::string block(1 << 20, 'a');
    for (std::uint64_t written = 0; written < bytes; written += block.size())
        out.Write(block);
    out.Write("\n\nbody\n");
    return out.Close() == 0 ? 0 : 5; // the header block is cut, not held
}

std::string_view BodyFormName(BodyForm form) {
    switch (form) {
    case BodyForm::Utf8EightBit:
        return "UTF-8 8bit";
    case BodyForm::Utf8Base64:
        return "UTF-8 base64";
    case BodyForm::Utf8QuotedPrintable:
        return "UTF-8 quoted-printable";
    case BodyForm::Iso2022Jp:
        return "ISO-2022-JP";
    case BodyForm::ShiftJis:
        return "Shift_JIS";
    }
    return "";
}

std::uint64_t WriteLargeBodyMessage(const std::string& path, BodyForm form, std::uint64_t bytes) {
    Output out(path);
    out.Write(kSeparator);
    out.Write("From: a@example.jp\nSubject: body\nMIME-Version: 1.0\n");
    switch (form) {
    case BodyForm::Utf8EightBit:
        out.Write("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n");
        break;
    case BodyForm::Utf8Base64:
        out.Write("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n");
        break;
    case BodyForm::Utf8QuotedPrintable:
        out.Write("Content-Type: text/plain; charset=utf-8\n"
                  "Content-Transfer-Encoding: quoted-printable\n\n");
        break;
    case BodyForm::Iso2022Jp:
        out.Write("Content-Type: text/plain; charset=iso-2022-jp\nContent-Transfer-Encoding: 7bit\n\n");
        break;
    case BodyForm::ShiftJis:
        out.Write("Content-Type: text/plain; charset=shift_jis\nContent-Transfer-Encoding: 8bit\n\n");
        break;
    }
    // Lines of 25 characters; a block of them (a multiple of three bytes, for base64) is
    // encoded once and written again and again.
    std::string lines;
    // Each line is 75 bytes, that is 25 three-byte UTF-8 characters, taken at byte offsets 0 to 63
    // in steps of 9 so that it starts on a character boundary. With its newline a line is 76
    // bytes, so 768 lines make 58368 bytes, which is 19456 groups of three.
    for (std::size_t i = 0; i < 768; ++i)
        lines += std::string(kJapanese.substr((i % 8) * 9, 75)) + "\n";
    std::string block;
    switch (form) {
    case BodyForm::Utf8EightBit:
        block = lines;
        break;
    case BodyForm::Utf8Base64: {
        std::string encoded = Base64(lines);
        // The encoded text is cut into lines of 76 digits.
        for (std::size_t i = 0; i < encoded.size(); i += 76)
            block += encoded.substr(i, 76) + "\n";
        break;
    }
    case BodyForm::Utf8QuotedPrintable:
        block = QuotedPrintable(lines);
        break;
    case BodyForm::Iso2022Jp:
    case BodyForm::ShiftJis: {
        // Shift_JIS bodies are written with iconv's CP932.
        const char* name = form == BodyForm::Iso2022Jp ? "ISO-2022-JP" : "CP932";
        std::size_t start = 0;
        // Lines are converted one at a time; each ends in '\n', so find never returns npos here.
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start) + 1;
            block += Convert(lines.substr(start, end - start), name);
            start = end;
        }
        break;
    }
    }
    // decoded advances by the unencoded size of lines, so whole blocks are written until their
    // decoded text reaches `bytes`; for example, 100000 bytes take two blocks.
    for (std::uint64_t decoded = 0; decoded < bytes; decoded += lines.size())
        out.Write(block);
    // Returns the requested size, not the count actually written.
    return out.Close() == 0 ? 0 : bytes;
}

std::uint64_t WriteMailingList(const std::string& path, std::uint64_t messages) {
    Output out(path);
    // A fixed seed makes every run write the same archive.
    std::mt19937 random(11);
    // A ring of the References chains of the 64 newest messages; a reply looks back at most 50
    // messages, so its parent's slot has not yet been overwritten.
    std::vector<std::string> references(64); // the chains of the newest messages
    std::string block;
    for (std::uint64_t i = 0; i < messages; ++i) {
        const std::string id = std::to_string(i) + ".20240101090000@list.example.jp";
        std::string chain;
        std::string parent;
        // Kinds 0 to 7 reply to an earlier message when one exists, and kind 8 replies to a
        // message the archive lacks. The rest, and a first message of kinds 0 to 7, start a thread
        // with an empty chain.
        const auto kind = random() % 10;
        if (i > 0 && kind < 8) {
            // back lies between 1 and min(i, 50); for example, at i = 3 the parent is one of the
            // three earlier messages.
            const std::uint64_t back = 1 + random() % std::min<std::uint64_t>(i, 50);
            const std::string& older = references[(i - back) % references.size()];
            parent = "<" + std::to_string(i - back) + ".20240101090000@list.example.jp>";
            chain = older.empty() ? parent : older + " " + parent;
            // References keeps the ten newest.
            std::size_t count = static_cast<std::size_t>(std::count(chain.begin(), chain.end(), '<'));
            // Drops the oldest id from the front once for each '<' past ten; an 11-id chain loses
            // only its first.
            while (count-- > 10)
                chain.erase(0, chain.find(' ') + 1);
        } else if (kind == 8) {
            parent = "<missing." + std::to_string(i) + "@example.jp>";
            chain = parent;
        }
        // Stored even when empty, so a reply to a thread start carries only its parent's id.
        references[i % references.size()] = chain;
        block += kSeparator;
        block += "Message-ID: <" + id + ">\n";
        if (!parent.empty())
            block += "In-Reply-To: " + parent + "\nReferences: " + chain + "\n";
        block += "From: User " + std::to_string(i % 300) + " <user" + std::to_string(i % 300) +
                 "@example.jp>\nSubject: Re: [list:" + std::to_string(i % 5000) +
                 "] question about the build\nDate: Mon, 1 Jan 2024 09:00:00 +0900\n\n"
                 "a line of the message\n\n";
        if (block.size() > (1 << 20)) {
            out.Write(block);
            block.clear();
        }
    }
    out.Write(block);
    // Reports 30 as the size of the largest line, whatever the value of messages.
    return out.Close() == 0 ? 0 : 30;
}

} // namespace quorvane::bench
