// Mail that would cost the decoding unbounded memory: what fits is shown, with a notice for the
// rest, and memory stays in proportion to what is shown.

#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <thread>

namespace quorvane::sources {
namespace {

using testing::Items;

engine::TextOptions MailOptions() {
    engine::TextOptions options;
    options.mail = true;
    options.page = engine::PageEncoding::Utf8;
    options.mailHeaders = {"From", "Subject"};
    return options;
}

std::string Repeat(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// A multipart nested `levels` deep, with text at the bottom.
std::string DeepMail(std::size_t levels) {
    std::string mail = "Subject: deep\nContent-Type: multipart/mixed; boundary=b0\n\n--b0\n"
                       "Content-Type: text/plain\n\nat the top\n";
    for (std::size_t i = 0; i < levels; ++i)
        mail += "--b" + std::to_string(i) + "\nContent-Type: multipart/mixed; boundary=b" +
                std::to_string(i + 1) + "\n\n";
    return mail + "--b" + std::to_string(levels) + "\nContent-Type: text/plain\n\ndeep text\n";
}

// A mail with `count` base64 attachments of three header fields each, and its items.
std::pair<std::string, Items> ManyAttachments(std::size_t count) {
    std::string mail = "Subject: files\nContent-Type: multipart/mixed; boundary=b\n\n";
    Items items = {"@message files |  | "};
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        mail += "--b\nContent-Type: image/png; name=\"" + name +
                "\"\nContent-Disposition: attachment; filename=\"" + name +
                "\"\nContent-Transfer-Encoding: base64\n\niVBORw==\n";
        items.push_back("@attachment " + name + " (image/png, 4)");
    }
    return {mail + "--b--\n", items};
}

TEST(MailBounds, WhatIsLeftOutIsNoticed) {
    const auto [attachments, attachmentItems] = ManyAttachments(9'000);
    const struct {
        const char* why;
        std::string mail;
        Items items;
    } cases[] = {
        {"more parts than are read",
         "Subject: parts\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
         "Content-Type: text/plain\n\nfirst\n" +
             Repeat("--b\n\n", 20'000) + "--b--\n",
         {"@message parts |  | ", "first", "@notice […10001 個のパートを省略]"}},
        {"more header fields than are read; the body is still shown",
         "Subject: fields\n" + Repeat("X-Field: 0123456\n", 30'000) + "\nbody\n",
         {"@message fields |  | ", "@notice […29001 行のヘッダーを省略]", "body"}},
        {"a header line longer than a header block may be",
         "Subject: line\nX-Long: " + std::string(2 * 1024 * 1024, 'a') + "\n\nbody\n",
         {"@message line |  | ", "@notice […1 行のヘッダーを省略]", "body"}},
        {"multiparts nested deeper than the parser reads (1,100 levels)",
         DeepMail(1'100),
         {"@message deep |  | ", "at the top",
          "@notice […1 個のパートを省略 (入れ子が深すぎます)]"}},
        {"messages held in messages, 300 deep",
         "Subject: held\nContent-Type: message/rfc822\n\n" +
             Repeat("Subject: inner\nContent-Type: message/rfc822\n\n", 300) +
             "Subject: x\n\ntext\n",
         Items{}},
        {"9,000 attachments: the header fields are bounded per part, so each keeps its name",
         attachments, attachmentItems},
    };
    testing::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir / "hostile.eml";
        testing::WriteBytes(path, c.mail);
        FileTextSources sources;
        const Items items = testing::ReadMail(sources, {path}, MailOptions());
        if (!c.items.empty()) {
            EXPECT_EQ(items, c.items);
            continue;
        }
        // The chain of forwarded messages is cut where it goes too deep, with a notice.
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().substr(0, 9), "@notice [") << items.back();
        EXPECT_EQ(std::count(items.begin(), items.end(), "@end"),
                  std::count_if(items.begin(), items.end(), [](const std::string& item) {
                      return item.starts_with("@forward");
                  }));
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// The resident memory of this process, and its peak: "VmRSS" or "VmHWM", in bytes.
std::uint64_t Memory(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Reads `path` as one mail text in a child process and gives how far its resident memory rose
// above what it was when the reading started, in bytes, or why it could not. With `threads`,
// decoding on so many threads, the reader pausing `pause` at each message as a slow run would.
std::string PeakWhileReading(const std::string& path, std::uint64_t addressLimit,
                             unsigned threads = 1,
                             std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    return testing::RunInChildProcessFor([&]() -> std::string {
        const rlimit limit{addressLimit, addressLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            return "no limit";
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
        const std::uint64_t start = Memory("VmRSS:");
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        engine::TextOptions options = MailOptions();
        options.decodeThreads = threads;
        auto source = sources.OpenMail({path}, options, error, failed);
        if (!source)
            return "failed";
        std::string_view line;
        std::size_t longest = 0;
        while (source->Next(line)) {
            longest = std::max(longest, line.size());
            if (source->Item() == engine::TextItem::Message && pause.count() > 0)
                std::this_thread::sleep_for(pause);
        }
        if (source->Error() != 0)
            return "failed";
        return std::to_string(Memory("VmHWM:") - start);
    });
}

TEST(MailBounds, MemoryStaysInProportionToTheLargestTextPart) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    constexpr std::uint64_t kBody = 48 * kMiB;
    const std::string sentence =
        "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x96\x7B\x95\xB6\x82\xC5\n"; // 日本語の本文で
    // The mails are made one at a time, and gone before they are read.
    const struct {
        const char* why;
        std::function<std::string()> mail;
        std::uint64_t largestPart;
    } cases[] = {
        {"a long body in code page 932, read into UTF-8",
         [&] {
             return "Subject: body\nContent-Type: text/plain; charset=Shift_JIS\n\n" +
                    Repeat(sentence, kBody / sentence.size());
         },
         kBody},
        {"one long line",
         [] {
             return "Subject: line\nContent-Type: text/plain; charset=Shift_JIS\n\n" +
                    Repeat("\x93\xFA\x96\x7B", 16 * kMiB / 4) + "\n";
         },
         16 * kMiB},
        {"a million and a quarter empty parts",
         [] {
             return "Subject: parts\nContent-Type: multipart/mixed; boundary=b\n\n" +
                    Repeat("--b\n\n", 1'250'000);
         },
         0},
        {"a million header fields",
         [] { return "Subject: fields\n" + Repeat("X-Field: 0123456\n", 1'000'000) + "\nbody\n"; },
         0},
        {"10,000 parts, each header block as large as its own allowance",
         [] {
             const std::string field = "X-Field: " + std::string(245, 'f') + "\n";
             return "Subject: parts\nContent-Type: multipart/mixed; boundary=b\n\n" +
                    Repeat("--b\n" + Repeat(field, 8) + "\nx\n", 10'000) + "--b--\n";
         },
         0},
    };
    testing::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir / "large.eml";
        testing::WriteBytes(path, c.mail());
        // Unbounded, each of these took GLib to gigabytes and an abort under a 512 MiB cap.
        const std::string peak = PeakWhileReading(path, 512 * kMiB);
        ASSERT_TRUE(!peak.empty() && peak.find_first_not_of("0123456789") == std::string::npos)
            << "the reading ended in disorder: " << peak;
        EXPECT_LT(std::stoull(peak), 64 * kMiB + c.largestPart * 3 / 2) << c.why;
    }
}

TEST(MailBounds, MessagesDecodedAheadOfASlowReaderAreBounded) {
    // Messages decoded on eight threads while the reader lingers over each: more of them take
    // no more memory, as no more than a bound in bytes and in messages wait decoded ahead of
    // the reader, however far the threads could get.
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const std::string line = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x96\x7B\x95\xB6\n";
    const struct {
        const char* why;
        std::size_t messageSize;
        std::size_t fewer;
        std::size_t more;
        std::chrono::milliseconds pause;
        std::uint64_t marginMiB; // what the larger archive may take beyond the smaller
    } cases[] = {
        {"messages of 512 KiB: the bound in bytes", kMiB / 2, 32, 128,
         std::chrono::milliseconds(10), 24},
        {"messages of 32 KiB: the bound in messages", 32 * 1024, 128, 512,
         std::chrono::milliseconds(4), 8},
    };
    testing::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string message = "From a@example.jp Thu Mar 18 07:45:12 2010\nSubject: m\n"
                                    "Content-Type: text/plain; charset=Shift_JIS\n\n" +
                                    Repeat(line, c.messageSize / line.size()) + "\n";
        std::uint64_t peaks[2] = {};
        for (int more = 0; more < 2; ++more) {
            const std::string path = dir / "archive.mbox";
            testing::WriteBytes(path, Repeat(message, more ? c.more : c.fewer));
            const std::string peak = PeakWhileReading(path, 2048 * kMiB, 8, c.pause);
            ASSERT_TRUE(!peak.empty() && peak.find_first_not_of("0123456789") == std::string::npos)
                << "the reading ended in disorder: " << peak;
            peaks[more] = std::stoull(peak) / kMiB;
        }
        EXPECT_LE(peaks[1], peaks[0] + c.marginMiB)
            << "MiB with " << c.more << " messages, against " << peaks[0] << " with " << c.fewer;
    }
}

#endif

} // namespace
} // namespace quorvane::sources
