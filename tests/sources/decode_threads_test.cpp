// Mail decoded on several threads: every page is what a run on one thread writes, byte for
// byte, and a text that cannot be read to its end ends where it would on one thread.

#include "archive/archive_layout.h"
#include "engine/run/run_conversion.h"
#include "settings/defaults.h"
#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace quorvane::sources {
namespace {

namespace fs = std::filesystem;
using testing::Items;

constexpr unsigned kThreadCounts[] = {1, 2, 8};

// A message of the generated archive: its shape follows `i`, so that neighbours differ and
// every kind meets every other in the queue of messages decoded ahead.
std::string Message(int i) {
    const std::string n = std::to_string(i);
    std::string head = "From sender" + n + "@example.jp Thu Mar 18 07:45:12 2010\n" +
                       "Message-ID: <m" + n + "@example.jp>\n";
    if (i > 1)
        head += "In-Reply-To: <m" + std::to_string(i / 2) + "@example.jp>\n";
    head += "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <taro" + n + "@example.jp>\n";
    // Dates out of order, and some missing or unreadable, for the runs that sort by date.
    if (i % 11 == 3)
        head += "Date: some day\n";
    else if (i % 13 != 5)
        head += "Date: Thu, " + std::to_string(1 + (i * 7) % 28) + " Mar 2010 " +
                std::to_string(10 + i % 12) + ":00:00 +0900\n";
    switch (i % 6) {
    case 0: // ISO-2022-JP, as Japanese mailers send
        return head + "Subject: =?ISO-2022-JP?B?GyRCJCokTyRoJCYbKEI=?= " + n +
               "\nContent-Type: text/plain; charset=ISO-2022-JP\n\n"
               "\x1B$B$*JV;v$\"$j$,$H$&\x1B(B http://example.jp/" +
               n + "\n\n";
    case 1: // UTF-8 in base64, with an attachment
        return head + "Subject: =?UTF-8?B?5L2Q6JekIOiKseWtkA==?= " + n +
               "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b" + n + "\n\n--b" +
               n +
               "\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n"
               "5pel5pys6Kqe44Gu5pys5paH44Gn44GZ44CCCg==\n--b" +
               n + "\nContent-Type: image/png; name=\"p" + n +
               ".png\"\nContent-Transfer-Encoding: base64\n\niVBORw0KGgoAAAANSUhEUg==\n--b" + n +
               "--\n\n";
    case 2: // quoted-printable, folded subject
        return head + "Subject: =?UTF-8?Q?=E4=BC=9A=E8=AD=B0?=\n =?UTF-8?Q?_" + n +
               "?=\nContent-Type: text/plain; charset=UTF-8\n"
               "Content-Transfer-Encoding: quoted-printable\n\n"
               "=E4=BC=9A=E8=AD=B0=E3=81=AE <b>&amp; =\nsoft break\n\n";
    case 3: // a forwarded message, and HTML beside a blank plain part
        return head + "Subject: fwd " + n +
               "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=f" + n + "\n\n--f" +
               n + "\nContent-Type: multipart/alternative; boundary=a" + n + "\n\n--a" + n +
               "\nContent-Type: text/plain\n\n \n--a" + n +
               "\nContent-Type: text/html; charset=UTF-8\n\n<p>html <i>" + n + "</i></p>\n--a" + n +
               "--\n--f" + n +
               "\nContent-Type: message/rfc822\n\nFrom: inner@example.jp\nSubject: inner " + n +
               "\n\ninner body\n--f" + n + "--\n\n";
    case 4: // Shift_JIS, unlabelled
        return head + "Subject: sjis " + n +
               "\n\n\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x96\x7B\x95\xB6\n>From a quoted line\n\n";
    default: // carrier emoji in Shift_JIS
        return head + "Subject: emoji " + n +
               "\nContent-Type: text/plain; charset=Shift_JIS\n\n\xF8\x9F \xF9\x5B\n\n";
    }
}

// More messages than wait ahead of the run, of every kind, one of them longer than is decoded
// on a worker.
std::string Archive(int messages, std::size_t longMessageAt) {
    std::string archive;
    for (int i = 0; i < messages; ++i) {
        if (static_cast<std::size_t>(i) == longMessageAt) {
            archive += "From long@example.jp Thu Mar 18 07:45:12 2010\nSubject: long\n"
                       "Content-Type: text/plain; charset=UTF-8\n\n";
            for (int line = 0; line < 100'000; ++line)
                archive += "長い本文の行です。 line " + std::to_string(line) + "\n";
            archive += "\n";
        }
        archive += Message(i);
    }
    return archive;
}

// Every file under `folder`, by its path there, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] =
                testing::ReadBytes(entry.path().string());
    return files;
}

// Converts with `threads` decoding threads into the folder `out`; returns the run's calls and
// errors, which are to be the same too.
std::string Convert(engine::ConversionSettings settings, unsigned threads, const fs::path& out) {
    fs::create_directories(out);
    settings.OutFile = (out / "out.htm").string();
    testing::RecordingHost host;
    FileTextSources texts;
    engine::RunEnvironment environment;
    environment.sources = &texts;
    archive::ArchiveLayout mail;
    environment.mail = &mail;
    environment.decodeThreads = threads;
    environment.localTime = [] {
        std::tm fixed{};
        fixed.tm_year = 110;
        fixed.tm_mday = 1;
        return fixed;
    };
    const engine::RunResult result = engine::RunConversion(settings, host, environment);
    std::string said = std::to_string(static_cast<int>(result.outcome));
    for (const std::string& call : host.calls)
        said += "\n" + call;
    for (const std::string& text : host.errors)
        said += "\n" + text;
    for (const std::string& text : host.warnings)
        said += "\n" + text;
    // The folders differ; what is said of them is to be the same.
    for (std::size_t at; (at = said.find(out.string())) != std::string::npos;)
        said.replace(at, out.string().size(), "<pages>");
    return said;
}

TEST(DecodeThreads, PagesAreTheSameWhateverTheNumberOfThreads) {
    testing::TempFolder dir;
    const std::string examples = QUORVANE_EXAMPLES;
    const std::string mobile = examples + "/mobile-mail-2010-03.mbox";
    const std::string circle = examples + "/reading-circle-1996-11.mbox";
    const std::string generated = dir / "generated.mbox";
    testing::WriteBytes(generated, Archive(300, 150));
    std::string crOnly = Archive(60, std::string::npos);
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    testing::WriteBytes(dir / "cr-only.mbox", crOnly);
    testing::WriteBytes(dir / "single.eml", Message(7).substr(Message(7).find('\n') + 1));

    const struct {
        const char* why;
        std::vector<std::string> inputs;
        std::function<void(engine::ConversionSettings&)> set;
    } cases[] = {
        {"the mobile example, on one page", {mobile}, [](auto&) {}},
        {"the mobile example, a page per message, attachments, thread page",
         {mobile},
         [](auto& s) {
             s.AutoSepCheck = true;
             s.ThreadIndex = true;
             s.NavLinks = true;
         }},
        {"the reading circle example, a page per message, UTF-8 pages",
         {circle},
         [](auto& s) {
             s.AutoSepCheck = true;
             s.PageCode = engine::PageEncoding::Utf8;
         }},
        {"every archive joined, on one page, links",
         {generated, circle, dir / "cr-only.mbox", dir / "single.eml", mobile},
         [](auto& s) { s.TextLinks = true; }},
        {"every archive joined, a page per message, newest first, addresses hidden",
         {generated, dir / "cr-only.mbox", dir / "single.eml", mobile},
         [](auto& s) {
             s.AutoSepCheck = true;
             s.IndexOrder = engine::IndexOrderKind::DateDescending;
             s.HideAddresses = true;
             s.ThreadIndex = true;
             s.PageCode = engine::PageEncoding::Utf8;
         }},
        {"a page per input, oldest first, attachments listed only",
         {dir / "single.eml", dir / "cr-only.mbox", mobile},
         [](auto& s) {
             s.FileAddCheck = false;
             s.AutoSepCheck = true;
             s.IndexOrder = engine::IndexOrderKind::Date;
             s.SaveAttachments = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        engine::ConversionSettings settings = settings::FirstStartSettings();
        settings.MailMode = true;
        settings.FileList = c.inputs;
        c.set(settings);
        const fs::path first = dir.path() / "pages-1";
        fs::remove_all(first);
        const std::string said = Convert(settings, 1, first);
        const auto pages = Contents(first);
        ASSERT_GT(pages.size(), 0u);
        for (unsigned threads : kThreadCounts) {
            if (threads == 1)
                continue;
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const fs::path out = dir.path() / ("pages-" + std::to_string(threads));
            fs::remove_all(out);
            EXPECT_EQ(Convert(settings, threads, out), said);
            const auto threaded = Contents(out);
            ASSERT_EQ(threaded.size(), pages.size());
            for (const auto& [name, bytes] : pages) {
                auto found = threaded.find(name);
                ASSERT_NE(found, threaded.end()) << name;
                EXPECT_TRUE(found->second == bytes) << name << " differs";
            }
        }
    }
}

TEST(DecodeThreads, AnInputThatCannotBeReadEndsTheTextWhereItWouldOnOneThread) {
    // Ordered by date, the inputs are opened again as their messages come: the one removed
    // after the text was opened fails at its first message, after those of the others before
    // it, the workers having decoded some of the later ones already.
    testing::TempFolder dir;
    std::vector<std::string> paths;
    std::vector<std::string> archives;
    for (int input = 0; input < 3; ++input) {
        std::string archive;
        for (int i = 0; i < 40; ++i) {
            // Minutes after 10:00: the inputs take turns, the second from its 20th message on.
            const int minute = (input == 1 ? 60 : 0) + i * 3 + input;
            archive +=
                "From a@example.jp Thu Mar 18 07:45:12 2010\nSubject: " + std::to_string(input) +
                "-" + std::to_string(i) + "\nDate: Thu, 1 Apr 2010 " +
                std::to_string(10 + minute / 60) + ":" +
                std::to_string(100 + minute % 60).substr(1) + ":00 +0900\n\nbody\n\n";
        }
        paths.push_back(dir / ("in" + std::to_string(input) + ".mbox"));
        archives.push_back(archive);
        testing::WriteBytes(paths.back(), archive);
    }
    engine::TextOptions options;
    options.mail = true;
    options.page = engine::PageEncoding::Utf8;
    options.order = engine::MessageOrder::Date;
    std::string expected;
    for (unsigned threads : kThreadCounts) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        testing::WriteBytes(paths[1], archives[1]);
        options.decodeThreads = threads;
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        auto source = sources.OpenMail(paths, options, error, failed);
        ASSERT_TRUE(source);
        fs::remove(paths[1]);
        std::string items;
        std::string_view line;
        while (source->Next(line))
            items += source->Item() == engine::TextItem::Message
                         ? "@" + source->Message()->subject + "\n"
                         : std::string(line) + "\n";
        EXPECT_EQ(source->Error(), ENOENT);
        items += "error " + std::to_string(source->Error());
        if (threads == 1) {
            EXPECT_NE(items.find("@0-"), std::string::npos);
            expected = items;
        }
        EXPECT_EQ(items, expected);
    }
}

} // namespace
} // namespace quorvane::sources
