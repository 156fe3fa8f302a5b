/*
 * Checks how `FileTextSources::OpenMail` and `CountMessages` read mail files and mbox archives
 * into one stream of items. The items cover parsed dates, ordering across several inputs, thread
 * ids, carrier emoji, the page encoding, and parts and lines larger than one read of the file.
 * Each test writes its files into a `TempFolder` and opens a fresh `FileTextSources`. It then
 * calls `Next` until it returns false, reading `Item()` and `Message()` only after a `Next` has
 * returned true. The `ReadMailFile` and `ReadMail` helpers flatten a run into strings such as
 * "@message subject | from | date" for header items.
 */
#include "tests/sources/mail_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quorvane::sources {
namespace {

using testing::Items;
using testing::kSeparator;
using testing::MailOptions;
using testing::ReadMailFile;

// The shown date keeps the clock of the mail's own zone, while `time` is seconds since 1970 UTC.
// The first three cases are one instant, 06:21:01 UTC, written in three zones. "Sat, 29 Feb 2020
// 23:59:59 -1130" shows 2020/02/29, but its time, 1583062199, falls at 11:29:59 UTC on 1 March.
// Midnight at +0900 on 1 Jan 1970 gives −32,400, nine hours before the epoch.
TEST(Mail, DatesAreReadInTheirOwnZone) {
    const struct {
        const char* date;
        const char* shown;
        bool readable;
        std::int64_t time;
    } cases[] = {
        {"Thu, 18 Mar 2010 15:21:01 +0900", "2010/03/18 15:21", true, 1268893261},
        {"Thu, 18 Mar 2010 01:21:01 -0500", "2010/03/18 01:21", true, 1268893261},
        {"18 Mar 2010 06:21:01 GMT", "2010/03/18 06:21", true, 1268893261},
        {"Thu, 18 Mar 2010 15:21 +0900 (JST)", "2010/03/18 15:21", true, 1268893260},
        {"Sat, 29 Feb 2020 23:59:59 -1130", "2020/02/29 23:59", true, 1583062199},
        {"Thu, 1 Jan 1970 00:00:00 +0900", "1970/01/01 00:00", true, -32400},
        {"18 Mar 10 15:21 +0900", "2010/03/18 15:21", true, 1268893260},
        {"thu, 18 mar 2010 15:21:00 +0900", "2010/03/18 15:21", true, 1268893260},
        {"Mon, 1 Jan 0001 00:00:00 +0000", "0001/01/01 00:00", true, -62135596800},
        {"1 Jan 0001 00:00:00 GMT", "0001/01/01 00:00", true, -62135596800},
        {"Sat, 1 Jan 0000 00:00:00 +0000", "0000/01/01 00:00", true, -62167219200},
        {"1 Jan 0000 00:00:00 GMT", "0000/01/01 00:00", true, -62167219200},
        {"someday soon", "someday soon", false, 0},
        {"=?UTF-8?B?5piO5pel?=", "明日", false, 0},
    };
    testing::TempFolder dir;
    const std::string path = dir / "dated.eml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        // The blank line ends the headers, so the Date field is the only header.
        testing::WriteBytes(path, std::string("Date: ") + c.date + "\n\nbody\n");
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        // `error` and `failed` are out-parameters; they are only looked at in the failing cases of
        // a later test.
        auto source = sources.OpenMail({path}, MailOptions(), error, failed);
        ASSERT_NE(source, nullptr);
        std::string_view line;
        ASSERT_TRUE(source->Next(line));
        const engine::MessageInfo& info = *source->Message();
        EXPECT_EQ(info.date, c.shown);
        EXPECT_EQ(info.hasTime, c.readable);
        EXPECT_EQ(info.time, c.time);
        // With only a Date field, `headers` holds exactly one entry, and its value is the shown
        // form, not the raw text. Seconds are dropped, and an encoded word is decoded.
        ASSERT_EQ(info.headers.size(), 1u);
        EXPECT_EQ(info.headers[0].value, c.shown);
    }
}

TEST(Mail, SeveralInputsAreOneTextInArchiveOrDateOrder) {
    testing::TempFolder dir;
    const std::string archive = dir / "archive.mbox";
    testing::WriteBytes(archive, std::string(kSeparator) +
                                     "Subject: a1\nDate: Wed, 3 Jan 2024 10:00:00 +0900\n\nx\n" +
                                     kSeparator + "Subject: a2 undated\n\nx\n" + kSeparator +
                                     "Subject: a3\nDate: Mon, 1 Jan 2024 10:00:00 +0900\n\nx\n");
    const std::string first = dir / "first.eml";
    testing::WriteBytes(first, "Subject: e1\nDate: Tue, 2 Jan 2024 02:00:00 +0100\n\nx\n");
    const std::string second = dir / "second.eml";
    testing::WriteBytes(second, "Subject: e2\nDate: Tue, 2 Jan 2024 10:00:00 +0900\n\nx\n");
    const std::string third = dir / "third.eml";
    testing::WriteBytes(third, "Subject: e3 undated\n\nx\n");
    const std::vector<std::string> paths{archive, first, second, third};

    // Worked through in UTC: a3 is 1 Jan 01:00, e1 and e2 are both 2 Jan 01:00, and a1 is 3 Jan
    // 01:00. In both date orders, e1 stays ahead of e2 and the undated a2 and e3 stay last in
    // archive order. Only the dated messages reverse.
    const struct {
        engine::MessageOrder order;
        std::vector<std::string> subjects;
    } cases[] = {
        {engine::MessageOrder::Archive, {"a1", "a2 undated", "a3", "e1", "e2", "e3 undated"}},
        // e2 (01:00 UTC) before e1 (01:00 UTC too): archive order among equals.
        {engine::MessageOrder::Date, {"a3", "e1", "e2", "a1", "a2 undated", "e3 undated"}},
        {engine::MessageOrder::DateDescending,
         {"a1", "e1", "e2", "a3", "a2 undated", "e3 undated"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        engine::TextOptions options = MailOptions();
        options.order = c.order;
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        auto source = sources.OpenMail(paths, options, error, failed);
        ASSERT_NE(source, nullptr);
        std::vector<std::string> subjects;
        std::vector<std::uint64_t> numbers;
        std::vector<std::size_t> inputs;
        std::string_view line;
        while (source->Next(line)) {
            if (source->Item() != engine::TextItem::Message)
                continue;
            subjects.push_back(source->Message()->subject);
            numbers.push_back(source->Message()->number);
            inputs.push_back(source->Message()->input);
        }
        EXPECT_EQ(source->Error(), 0);
        EXPECT_EQ(subjects, c.subjects);
        // Numbers run 1 to 6 in the order the messages are given, whatever their place in the
        // inputs.
        EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
        if (c.order == engine::MessageOrder::Archive) {
            // `input` is the index into `paths`: three messages from the archive, then one from
            // each single file.
            EXPECT_EQ(inputs, (std::vector<std::size_t>{0, 0, 0, 1, 2, 3}));
        }

        std::int64_t count = 0;
        // The count covers all inputs under the same options as the reading, so it matches the six
        // messages read.
        ASSERT_TRUE(sources.CountMessages(paths, options, count, error, failed));
        EXPECT_EQ(count, 6);
    }

    // An input that cannot be opened is named before anything is read.
    FileTextSources sources;
    int error = 0;
    std::size_t failed = 0;
    // A missing second input fails the whole open. `OpenMail` returns no source, `error` holds the
    // errno, and `failed` is 1.
    EXPECT_EQ(sources.OpenMail({archive, dir / "missing.eml"}, MailOptions(), error, failed),
              nullptr);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(failed, 1u);
    std::int64_t count = 0;
    EXPECT_FALSE(
        sources.CountMessages({archive, dir.path().string()}, MailOptions(), count, error, failed));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(failed, 1u);
}

TEST(Mail, ThreadIdsAreRead) {
    testing::TempFolder dir;
    const std::string path = dir / "reply.eml";
    testing::WriteBytes(path, "Message-ID: <reply@example.jp>\n"
                              "In-Reply-To: <root@example.jp> (yamada)\n"
                              "References: <older@example.jp>,\n"
                              "   <root@example.jp>\n"
                              "Subject: Re: x\n"
                              "\n"
                              "second\n");
    FileTextSources sources;
    int error = 0;
    std::size_t failed = 0;
    auto source = sources.OpenMail({path}, MailOptions(), error, failed);
    ASSERT_NE(source, nullptr);
    std::string_view line;
    // The headers are parsed once the first item has been given.
    ASSERT_TRUE(source->Next(line));
    const engine::MessageInfo& info = *source->Message();
    // Angle brackets are removed from each id. The comment in parentheses after In-Reply-To is
    // dropped. References, folded over a continuation line, is split into its two ids in the order
    // they appear.
    EXPECT_EQ(info.messageId, "reply@example.jp");
    EXPECT_EQ(info.inReplyTo, "root@example.jp");
    EXPECT_EQ(info.references, (std::vector<std::string>{"older@example.jp", "root@example.jp"}));
}

// Each case sends one body through the sender's domain and the declared charset. The expected text
// shows which carrier codes become Unicode emoji, which stay private-use, and how JIS rows 89 and
// 92 read for au mail compared with mail from other senders.
TEST(Mail, CarrierEmojiBecomeUnicodeEmoji) {
    const struct {
        const char* why;
        const char* from;
        const char* charset;
        std::string body;
        const char* text;
    } cases[] = {
        {"docomo, Shift_JIS", "a@docomo.ne.jp", "Shift_JIS", "\x90\xB0\x82\xEA\xF8\x9F", "晴れ☀\uFE0F"},
        {"docomo, UTF-8", "a@docomo.ne.jp", "UTF-8", "晴れ\uE63E", "晴れ☀\uFE0F"},
        {"au, Shift_JIS", "a@ezweb.ne.jp", "Shift_JIS", "\xF6\x60", "☀\uFE0F"},
        {"au, ISO-2022-JP", "a@ezweb.ne.jp", "ISO-2022-JP", "\x1B$BxA\x1B(B", "☀\uFE0F"},
        {"au, UTF-8", "a@au.com", "UTF-8", "\uE488", "☀\uFE0F"},
        // Code page 932's user area skips trail byte 0x7F: the codes on either side of it, for
        // each lead byte that holds a carrier's emoji there.
        {"docomo, UTF-8, on either side of trail byte 0x7F", "a@docomo.ne.jp", "UTF-8",
         "\uE6DA\uE6DB", "\u21A9\uFE0F\U0001F191"},
        {"au, UTF-8, on either side of trail byte 0x7F", "a@ezweb.ne.jp", "UTF-8",
         "\uE272\uE273\uE32E\uE32F\uE4A6\uE4A7\uE562\uE563",
         "\u2728\U0001F3BF\u2194\uFE0F\u2195\uFE0F\U0001F17F\uFE0F\U0001F68F\U0001F4BE\U0001F4C5"},
        {"a carrier's domain in capitals", "TARO@EZWEB.NE.JP", "UTF-8", "\uE488", "☀\uFE0F"},
        {"SoftBank, Shift_JIS", "a@softbank.ne.jp", "Shift_JIS", "\xF9\x8B", "☀\uFE0F"},
        {"SoftBank, UTF-8", "a@i.softbank.jp", "UTF-8", "\uE04A", "☀\uFE0F"},
        // Pictures on the phone, shown as text by browsers unless asked for the picture.
        {"a keycap from a carrier", "a@docomo.ne.jp", "Shift_JIS", "\xF9\x85", "#\uFE0F\u20E3"},
        {"a copyright sign from a carrier", "a@docomo.ne.jp", "Shift_JIS", "\xF9\xD6",
         "©\uFE0F"},
        {"a carrier code without a Unicode emoji stays", "a@docomo.ne.jp", "Shift_JIS", "\xF9\x4A",
         "\uE6A6"},
        {"not from a carrier: the code stays", "a@example.jp", "Shift_JIS", "\xF8\x9F", "\uE63E"},
        {"JIS row 92 in an iPhone mail", "a@i.softbank.jp", "ISO-2022-JP", "\x1B$B|r\x1B(B", "ⅱ"},
        {"JIS row 89 in mail from anyone but au", "a@example.jp", "ISO-2022-JP", "\x1B$By!\x1B(B",
         "纊"},
        {"JIS row 89 in au mail is au's emoji", "a@ezweb.ne.jp", "ISO-2022-JP", "\x1B$By!\x1B(B",
         "🎮"},
        {"JIS row 92 in au mail, which au leaves alone", "a@ezweb.ne.jp", "ISO-2022-JP",
         "\x1B$B|r\x1B(B", "ⅱ"},
    };
    testing::TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The same encoded subject goes into every mail, so the check below can show the subject
        // being read differently depending on the sender.
        const std::string mail = std::string("From: ") + c.from +
                                 "\nSubject: =?ISO-2022-JP?B?GyRCeEEbKEI=?=\n"
                                 "Content-Type: text/plain; charset=" +
                                 c.charset + "\n\n" + c.body + "\n";
        const Items items = ReadMailFile(dir, "emoji.eml", mail);
        // A message item and one body line: items[0] is the "@message" header item and items[1] is
        // the body.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1], c.text);
        // The subject holds au's sun in JIS: an emoji only in au mail.
        const bool au = std::string_view(c.from).find("ezweb") != std::string_view::npos;
        if (au) {
            // "@message " is 9 bytes and the sun is 3 bytes in UTF-8, so 12 bytes reach exactly
            // the end of the sun.
            EXPECT_EQ(items[0].substr(0, 12), "@message ☀");
        }
    }
}

// On Shift_JIS pages, characters that Shift_JIS cannot hold come out as decimal numeric
// references: 9731 is U+2603 and 65039 is U+FE0F. With no Date field, the header item ends in an
// empty last field after " | ".
TEST(Mail, MessagesAreGivenInThePageEncoding) {
    testing::TempFolder dir;
    const Items items = ReadMailFile(dir, "sjis.eml",
                                     "From: =?UTF-8?B?5bGx55Sw?= <yamada@example.jp>\n"
                                     "Subject: =?UTF-8?B?5Lu25ZCN4piD?=\n"
                                     "Content-Type: text/plain; charset=UTF-8\n"
                                     "\n"
                                     "雪☃\n",
                                     MailOptions(engine::PageEncoding::ShiftJis));
    EXPECT_EQ(items,
              (Items{"@message \x8C\x8F\x96\xBC&#9731;&#65039; | \x8E\x52\x93\x63 | ", "\x90\xE1&#9731;&#65039;"}));
}

// "abc" repeated, as base64 in lines of 76 characters: parts longer than one read of the file.
std::string Base64OfAbc(std::size_t repeats) {
    // Four characters per group and a newline after every 19th group give lines of 76 characters.
    // 40,000 groups leave a last, shorter line of 5 groups, because 40,000 mod 19 is 5.
    std::string encoded;
    for (std::size_t i = 0; i < repeats; ++i) {
        encoded += "YWJj";
        if (i % 19 == 18)
            encoded += '\n';
    }
    return encoded + '\n';
}

TEST(Mail, LongPartsAndLinesComeOutWhole) {
    // Each "YWJj" group decodes to "abc".
    constexpr std::size_t kRepeats = 40'000; // 120,000 bytes decoded, 160,000 encoded
    testing::TempFolder dir;
    const std::string path = dir / "long.mbox";
    const std::string longLine(100'000, 'x'); // longer than 64 KiB
    // The first message holds a base64 text part and a base64 attachment, both over 160 KB
    // encoded. The second message holds a single line over 64 KiB.
    testing::WriteBytes(path, std::string(kSeparator) +
                                  "Subject: long\n"
                                  "Content-Type: multipart/mixed; boundary=\"mix\"\n"
                                  "\n"
                                  "--mix\n"
                                  "Content-Type: text/plain; charset=UTF-8\n"
                                  "Content-Transfer-Encoding: base64\n"
                                  "\n" +
                                  Base64OfAbc(kRepeats) +
                                  "--mix\n"
                                  "Content-Type: application/octet-stream; name=abc.bin\n"
                                  "Content-Transfer-Encoding: base64\n"
                                  "\n" +
                                  Base64OfAbc(kRepeats) + "--mix--\n\n" + kSeparator +
                                  "Subject: line\n\n" + longLine + "\nafter\n");
    std::string text;
    for (std::size_t i = 0; i < kRepeats; ++i)
        text += "abc";
    // Both readings a run makes: the count, then the text.
    FileTextSources sources;
    std::int64_t count = 0;
    int error = 0;
    std::size_t failed = 0;
    // Counting first and then opening mirrors a run. The same `FileTextSources` must give correct
    // results for both readings of the file.
    ASSERT_TRUE(sources.CountMessages({path}, MailOptions(), count, error, failed));
    EXPECT_EQ(count, 2);
    auto source = sources.OpenMail({path}, MailOptions(), error, failed);
    ASSERT_NE(source, nullptr);
    Items items;
    std::string contents;
    std::size_t pieces = 0;
    std::string_view line;
    while (source->Next(line)) {
        // Every item other than a line is recorded as "@", so the check below sees where header
        // and attachment items fall and not their text.
        items.emplace_back(source->Item() == engine::TextItem::Line ? std::string(line) : "@");
        if (source->Item() == engine::TextItem::Attachment) {
            // Returning true from the callback asks for the next piece. The count of pieces shows
            // that the attachment was delivered in more than one call.
            EXPECT_TRUE(source->ReadAttachment([&](std::string_view piece) {
                contents += piece;
                ++pieces;
                return true;
            }));
        }
    }
    EXPECT_EQ(source->Error(), 0);
    // The decoded text part comes out as one 120,000-byte line, and the 100,000-byte line also
    // comes out whole.
    EXPECT_EQ(items, (Items{"@", text, "@", "@", longLine, "after"}));
    EXPECT_EQ(contents, text);
    EXPECT_GT(pieces, 1u) << "given in pieces";
}

TEST(Mail, ArchivesLargerThanTheReadBlockKeepEveryMessageWhole) {
    // Some 1,500 messages of about 600 bytes: many start in one block of the file and end in
    // the next, and their parts are read back after the parser has moved on.
    constexpr int kMessages = 1500;
    std::string archive;
    Items expected;
    for (int i = 0; i < kMessages; ++i) {
        const std::string number = std::to_string(i);
        // Bodies of 400 to 699 bytes, changing from message to message; for example, i = 10 gives
        // 400 + 370 mod 300 = 470. This varies where each message falls against the block edges.
        const std::string filler(400 + (i * 37) % 300, 'x');
        archive += std::string(kSeparator) + "Subject: message " + number +
                   "\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\n"
                   "\n"
                   "--b\n"
                   "Content-Type: text/plain; charset=UTF-8\n"
                   "Content-Transfer-Encoding: quoted-printable\n"
                   "\n"
                   "body " +
                   number + " =E6=97=A5 " + filler +
                   "\n"
                   "--b\n"
                   "Content-Type: application/octet-stream\n"
                   "Content-Transfer-Encoding: base64\n"
                   "\n"
                   "YWJj\n"
                   "--b--\n"
                   "\n";
        // Each message yields three items. The header item has an empty sender and date. The
        // quoted-printable body comes out decoded. The attachment item has no name, its type, and
        // a size of 3, the bytes that "YWJj" decodes to.
        expected.insert(expected.end(), {"@message message " + number + " |  | ",
                                         "body " + number + " 日 " + filler,
                                         "@attachment  (application/octet-stream, 3)"});
    }
    // Checks that the archive really spans more than 1 MiB, so many messages do cross block edges.
    ASSERT_GT(archive.size(), 1024u * 1024);
    testing::TempFolder dir;
    EXPECT_EQ(ReadMailFile(dir, "large.mbox", archive), expected);
}

// The sample archive of mobile mail that ships with the program: every kind of phone it holds
// reads as it should.
TEST(Mail, TheSampleMobileArchiveReads) {
    FileTextSources sources;
    // `QUORVANE_EXAMPLES` is a path prefix supplied at build time.
    const Items items =
        testing::ReadMail(sources, {QUORVANE_EXAMPLES "/mobile-mail-2010-03.mbox"}, MailOptions());
    // Covers the kinds of item the archive produces: carrier emoji in subjects and bodies,
    // attachments with names and sizes, and a forwarded message between "@forward" and "@end". It
    // also covers a message with no subject whose unreadable date is shown as written, and an
    // empty line kept inside a body.
    const Items expected{
        "@message おはよう | 山田 太郎 | 2010/03/18 07:45",
        "おはよう☀\uFE0F",
        "今日は晴れです。",
        "@message Re: おはよう☀\uFE0F | jiro@ezweb.ne.jp | 2010/03/18 12:10",
        "お返事ありがとう☀\uFE0F",
        "週末は公園に行きましょう。",
        "@message 公園の写真 | 佐藤 花子 | 2010/03/19 18:30",
        "写真を送ります。第ⅱ弾です",
        "@attachment park.png (image/png, 1732)",
        "@message Re: 公園の写真 | 三郎 | 2010/03/20 09:02",
        "いい天気ですね☀\uFE0F",
        "また行きましょう。",
        "@message 花見のおさそい | 山田 太郎 | 2010/03/22 21:15",
        "春のおさそい",
        "来週、花見に行きませんか？",
        "@attachment deco01.gif (image/gif, 35)",
        "@message 会場の地図を送ります | 山田 太郎 | 2010/03/23 08:20",
        "地図を添付します。組合からのお知らせも転送します。",
        "@attachment 会場の地図.pdf (application/pdf, 77)",
        "@forward 花見会場のお知らせ | 管理組合 | 2010/03/17 10:00",
        "会場は中央公園です。",
        "@end",
        "@message  | news@example.com | 24th of March",
        "お知らせ",
        "<b>タグ</b> は &amp;lt;b&amp;gt; と書きます。",
        "一行目",
        "",
        "三行目",
    };
    EXPECT_EQ(items, expected);
}

} // namespace
} // namespace quorvane::sources
