#include "sources/file_text_sources.h"
#include "tests/sources/source_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

using testing::Lines;

engine::TextOptions MailOptions(engine::PageEncoding page = engine::PageEncoding::Utf8) {
    engine::TextOptions options;
    options.mail = true;
    options.page = page;
    options.messageMarker = "Message:";
    return options;
}

// The fixtures: ISO-2022-JP is written with its escape sequences, "\x1B$B" ... "\x1B(B".
TEST(Mail, MessagesBecomeTheirDecodedLines) {
    const struct {
        const char* why;
        std::string mail;
        Lines lines;
    } cases[] = {
        {"ISO-2022-JP with a charset label, encoded From and Subject",
         "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <yamada@example.jp>\n"
         "Subject: =?ISO-2022-JP?B?GyRCN29MPiROJUYlOSVIGyhC?=\n"
         "Content-Type: text/plain; charset=ISO-2022-JP\n"
         "\n"
         "\x1B$BF|K\\8l$NK\\J8$G$9!#\x1B(B\n",
         {"From: 山田 太郎 <yamada@example.jp>", "Subject: 件名のテスト",
          "Content-Type: text/plain; charset=ISO-2022-JP", "", "日本語の本文です。"}},

        {"ISO-2022-JP without a label, raw in the header too",
         "Subject: \x1B$B%i%Y%k$J$7\x1B(B\r\n"
         "Date: Tue, 2 Jan 2024 09:00:00 +0900\r\n"
         "\r\n"
         "\x1B$B$3$s$K$A$O\x1B(B\r\n",
         {"Subject: ラベルなし", "Date: Tue, 2 Jan 2024 09:00:00 +0900", "", "こんにちは"}},

        {"raw Shift_JIS headers, detected",
         "Subject: \x8C\x8F\x96\xBC\x83\x65\x83\x58\x83\x67\n"
         "From: \x8E\x52\x93\x63 <yamada@example.jp>\n"
         "\n"
         "\x96\x7B\x95\xB6\x82\xC5\x82\xB7\n",
         {"Subject: 件名テスト", "From: 山田 <yamada@example.jp>", "", "本文です"}},

        {"raw EUC-JP headers, too short to detect, read with the body's label",
         "Subject: \xB7\xEF\xCC\xBE\xA5\xC6\xA5\xB9\xA5\xC8\n"
         "Content-Type: text/plain; charset=euc-jp\n"
         "\n"
         "\xCB\xDC\xCA\xB8\xA4\xC7\xA4\xB9\n",
         {"Subject: 件名テスト", "Content-Type: text/plain; charset=euc-jp", "", "本文です"}},

        {"UTF-8 in base64; a subject cut inside a character across two encoded words",
         "Subject: =?UTF-8?B?5pel5g==?= =?UTF-8?B?nKzoqp7jga7ku7blkI0=?=\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "VVRGLTjjga7mnKzmlofjgafjgZnjgIINCuS6jOihjOebrg0K\n",
         {"Subject: 日本語の件名", "Content-Type: text/plain; charset=UTF-8",
          "Content-Transfer-Encoding: base64", "", "UTF-8の本文です。", "二行目"}},

        {"quoted-printable with a soft line break",
         "Subject: =?utf-8?q?Caf=C3=A9_menu?=\n"
         "Content-Type: text/plain; charset=\"utf-8\"\n"
         "Content-Transfer-Encoding: quoted-printable\n"
         "\n"
         "Caf=C3=A9 =E6=97=A5=E6=9C=AC=\n"
         "=E8=AA=9E ok\n"
         "a=3Db\n",
         {"Subject: Café menu", "Content-Type: text/plain; charset=\"utf-8\"",
          "Content-Transfer-Encoding: quoted-printable", "", "Café 日本語 ok", "a=b"}},

        {"multipart/alternative gives its plain part only",
         "Subject: alt\n"
         "Content-Type: multipart/alternative; boundary=\"b1\"\n"
         "\n"
         "--b1\n"
         "Content-Type: text/plain; charset=ISO-2022-JP\n"
         "\n"
         "\x1B$B$*$7$i$;\x1B(B\n"
         "--b1\n"
         "Content-Type: text/html; charset=UTF-8\n"
         "\n"
         "<p>HTML version</p>\n"
         "--b1--\n",
         {"Subject: alt", "Content-Type: multipart/alternative; boundary=\"b1\"", "", "おしらせ"}},

        {"an HTML-only message as its text",
         "Subject: html\n"
         "Content-Type: text/html; charset=UTF-8\n"
         "\n"
         "<html><head><title>T</title><style>p {color: red}</style></head>\n"
         "<body><p>Hello &amp; <b>welcome</b>,&nbsp;guest</p>\n"
         "<div>a&lt;2&gt;<br>line   3</div><script>var x = \"<p>\";</script>\n"
         "<ul><li>one</li><li>two &#x263A; &#12354;</li></ul></body></html>\n",
         {"Subject: html", "Content-Type: text/html; charset=UTF-8", "", "Hello & welcome, guest",
          "a<2>", "line 3", "one", "two ☺ あ"}},

        {"attachments become one line each",
         "Subject: files\n"
         "Content-Type: multipart/mixed; boundary=\"mix\"\n"
         "\n"
         "--mix\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "\n"
         "see attached\n"
         "--mix\n"
         "Content-Type: application/pdf; name=\"=?ISO-2022-JP?B?GyRCO3FOQRsoQi5wZGY=?=\"\n"
         "Content-Disposition: attachment;\n"
         " filename=\"=?ISO-2022-JP?B?GyRCO3FOQRsoQi5wZGY=?=\"\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "JVBERi0xLjQgdGVzdA==\n"
         "--mix\n"
         "Content-Type: image/PNG\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "iVBORw0KGgo=\n"
         "--mix--\n",
         {"Subject: files", "Content-Type: multipart/mixed; boundary=\"mix\"", "", "see attached",
          "[添付] 資料.pdf (application/pdf, 13 バイト)", "[添付] (image/png, 8 バイト)"}},

        {"attachments are counted as decoded, in every transfer encoding",
         "Subject: encodings\n"
         "Content-Type: multipart/mixed; boundary=\"mix\"\n"
         "\n"
         "--mix\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Disposition: attachment; filename=qp.txt\n"
         "Content-Transfer-Encoding: quoted-printable\n"
         "\n"
         "caf=C3=A9 =\n"
         "ok\n"
         "--mix\n"
         "Content-Type: application/octet-stream\n"
         "Content-Transfer-Encoding: 8bit\n"
         "\n"
         "hello\n"
         "--mix\n"
         "Content-Type: application/octet-stream; name=abc.bin\n"
         "Content-Transfer-Encoding: x-uuencode\n"
         "\n"
         "begin 644 abc.bin\n"
         "#86)C\n"
         "`\n"
         "end\n"
         "--mix--\n",
         {"Subject: encodings", "Content-Type: multipart/mixed; boundary=\"mix\"", "",
          "[添付] qp.txt (text/plain, 8 バイト)", "[添付] (application/octet-stream, 5 バイト)",
          "[添付] abc.bin (application/octet-stream, 3 バイト)"}},

        {"folded Received and Subject are unfolded into one line each",
         "Received: from mail.example.jp (mail.example.jp [192.0.2.1])\n"
         "\tby relay.example.jp with ESMTP id ABC123\n"
         "\tfor <user@example.jp>; Mon, 1 Jan 2024 10:00:00 +0900\n"
         "Subject: =?ISO-2022-JP?B?GyRCMnE1RCROO3FOQRsoQg==?=\n"
         " =?ISO-2022-JP?B?GyRCJCokNyRpJDsbKEI=?=\n"
         " (draft)\n"
         "\n"
         "body\n",
         {"Received: from mail.example.jp (mail.example.jp [192.0.2.1]) by relay.example.jp "
          "with ESMTP id ABC123 for <user@example.jp>; Mon, 1 Jan 2024 10:00:00 +0900",
          "Subject: 会議の資料おしらせ (draft)", "", "body"}},

        {"an mbox archive: the marker starts each message; no body line can split one",
         "From yamada@example.jp Mon Jan  1 10:00:00 2024\n"
         "From: yamada@example.jp\n"
         "Subject: one\n"
         "\n"
         "first\n"
         "  From here on, an indented body line\n"
         "Message: a body line like the marker\n"
         "\n"
         "From suzuki@example.jp Mon Jan  1 11:00:00 2024\n"
         "Subject: two\n"
         "\n"
         ">From the quoted line\n"
         "   Message: indented too\n"
         "\n"
         "From sato@example.jp Mon Jan  1 12:00:00 2024\n"
         "Subject: three\n"
         "\n"
         "third\n"
         "\n",
         {"Message:", "From: yamada@example.jp", "Subject: one", "", "first",
          "  From here on, an indented body line", ">Message: a body line like the marker",
          "Message:", "Subject: two", "", ">From the quoted line", "   >Message: indented too",
          "Message:", "Subject: three", "", "third"}},

        {"damaged messages keep their readable text, and the archive goes on",
         "From a@example.jp Mon Jan  1 10:00:00 2024\n"
         "Subject: truncated base64, cut inside a character\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "5pel5pys6Kqe44Gu5pys5paH\n"
         "YeaX\n"
         "\n"
         "From b@example.jp Mon Jan  1 10:00:00 2024\n"
         "Subject: wrong charset\n"
         "Content-Type: text/plain; charset=ISO-2022-JP\n"
         "\n"
         "\x8C\x8F\x96\xBC\x82\xCC\x96\x7B\x95\xB6\n"
         "\n"
         "From c@example.jp Mon Jan  1 10:00:00 2024\n"
         "this first line is no header\n"
         "it is kept as text\n"
         "\n"
         "From e@example.jp Mon Jan  1 10:00:00 2024\n"
         "\x01\x02 no header either\n"
         "\n"
         "From d@example.jp Mon Jan  1 10:00:00 2024\n"
         "Subject: missing boundary\n"
         "Content-Type: multipart/mixed; boundary=\"never\"\n"
         "\n"
         "--never\n"
         "Content-Type: text/plain\n"
         "\n"
         "still readable\n"
         "\n"
         "From f@example.jp Mon Jan  1 10:00:00 2024\n"
         "Subject: last\n"
         "\n"
         "end\n",
         {"Message:",
          "Subject: truncated base64, cut inside a character",
          "Content-Type: text/plain; charset=UTF-8",
          "Content-Transfer-Encoding: base64",
          "",
          "日本語の本文a\uFFFD",
          "Message:",
          "Subject: wrong charset",
          "Content-Type: text/plain; charset=ISO-2022-JP",
          "",
          "件名の本文",
          "Message:",
          "this first line is no header",
          "it is kept as text",
          "Message:",
          "\x01\x02 no header either",
          "Message:",
          "Subject: missing boundary",
          "Content-Type: multipart/mixed; boundary=\"never\"",
          "",
          "still readable",
          "Message:",
          "Subject: last",
          "",
          "end"}},

        {"a single file that is no message at all is its text",
         "just a note\nwith two lines\n",
         {"just a note", "with two lines"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir / ("mail" + std::to_string(number++) + ".eml");
        testing::WriteBytes(path, c.mail);
        // Read twice, as the run reads its inputs: parsed while counting, then replayed.
        FileTextSources sources;
        EXPECT_EQ(testing::ReadSource(sources, path, MailOptions()), c.lines);
        EXPECT_EQ(testing::ReadSource(sources, path, MailOptions()), c.lines);
    }
}

TEST(Mail, WithoutAMarkerTheMessagesOfAnArchiveAreSetApartByAnEmptyLine) {
    testing::TempFolder dir;
    const std::string path = dir / "two.mbox";
    testing::WriteBytes(path, "From a@example.jp Mon Jan  1 10:00:00 2024\n"
                              "Subject: one\n"
                              "\n"
                              "first\n"
                              "\n"
                              "From b@example.jp Mon Jan  1 11:00:00 2024\n"
                              "Subject: two\n"
                              "\n"
                              "second\n");
    engine::TextOptions options = MailOptions();
    options.messageMarker.clear();
    FileTextSources sources;
    EXPECT_EQ(testing::ReadSource(sources, path, options),
              (Lines{"Subject: one", "", "first", "", "Subject: two", "", "second"}));
}

// "abc" repeated, as base64 in lines of 76 characters: parts longer than one read of the file.
std::string Base64OfAbc(std::size_t repeats) {
    std::string encoded;
    for (std::size_t i = 0; i < repeats; ++i) {
        encoded += "YWJj";
        if (i % 19 == 18)
            encoded += '\n';
    }
    return encoded + '\n';
}

TEST(Mail, PartsLongerThanOneReadAreDecodedWhole) {
    constexpr std::size_t kRepeats = 40'000; // 120,000 bytes decoded, 160,000 encoded
    testing::TempFolder dir;
    const std::string path = dir / "long.eml";
    testing::WriteBytes(path, "Subject: long\n"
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
                                  Base64OfAbc(kRepeats) + "--mix--\n");
    std::string text;
    for (std::size_t i = 0; i < kRepeats; ++i)
        text += "abc";
    FileTextSources sources;
    EXPECT_EQ(testing::ReadSource(sources, path, MailOptions()),
              (Lines{"Subject: long", "Content-Type: multipart/mixed; boundary=\"mix\"", "", text,
                     "[添付] abc.bin (application/octet-stream, 120,000 バイト)"}));
}

TEST(Mail, ArchivesLargerThanTheReadBlockKeepEveryMessageWhole) {
    // Some 1,500 messages of about 600 bytes: many start in one block of the file and end in
    // the next, and their parts are read back after the parser has moved on.
    constexpr int kMessages = 1500;
    std::string archive;
    Lines expected;
    for (int i = 0; i < kMessages; ++i) {
        const std::string number = std::to_string(i);
        const std::string filler(400 + (i * 37) % 300, 'x');
        archive += "From a@example.jp Mon Jan  1 10:00:00 2024\n"
                   "Subject: message " + number + "\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\n"
                   "\n"
                   "--b\n"
                   "Content-Type: text/plain; charset=UTF-8\n"
                   "Content-Transfer-Encoding: quoted-printable\n"
                   "\n"
                   "body " + number + " =E6=97=A5 " + filler + "\n"
                   "--b\n"
                   "Content-Type: application/octet-stream\n"
                   "Content-Transfer-Encoding: base64\n"
                   "\n"
                   "YWJj\n"
                   "--b--\n"
                   "\n";
        expected.insert(expected.end(),
                        {"Message:", "Subject: message " + number,
                         "Content-Type: multipart/mixed; boundary=\"b\"", "",
                         "body " + number + " 日 " + filler,
                         "[添付] (application/octet-stream, 3 バイト)"});
    }
    ASSERT_GT(archive.size(), 3u * 256 * 1024);
    testing::TempFolder dir;
    const std::string path = dir / "large.mbox";
    testing::WriteBytes(path, archive);
    FileTextSources sources;
    EXPECT_EQ(testing::ReadSource(sources, path, MailOptions()), expected);
}

TEST(Mail, TellsWhichMessageEachLineBelongsTo) {
    testing::TempFolder dir;
    const std::string path = dir / "thread.mbox";
    testing::WriteBytes(path, "From a@example.jp Mon Jan  1 10:00:00 2024\n"
                              "Message-ID: <root@example.jp>\n"
                              "From: =?UTF-8?B?5bGx55Sw?= <yamada@example.jp>\n"
                              "Date: Mon, 1 Jan 2024 10:00:00 +0900\n"
                              "Subject: =?UTF-8?B?5Lu25ZCN4piD?=\n"
                              "\n"
                              "first\n"
                              "\n"
                              "From b@example.jp Mon Jan  1 11:00:00 2024\n"
                              "Message-ID: <reply@example.jp>\n"
                              "In-Reply-To: <root@example.jp> (yamada)\n"
                              "References: <older@example.jp>\n"
                              "   <root@example.jp>\n"
                              "Subject: Re: x\n"
                              "\n"
                              "second\n");
    FileTextSources sources;
    for (const char* pass : {"parsed", "replayed"}) {
        SCOPED_TRACE(pass);
        int error = 0;
        auto source = sources.Open(path, engine::TextRole::Input,
                                   MailOptions(engine::PageEncoding::ShiftJis), error);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->Message(), nullptr) << "no line given yet";
        std::vector<std::pair<std::string, std::uint64_t>> lines;
        std::string_view line;
        while (source->Next(line)) {
            ASSERT_NE(source->Message(), nullptr);
            lines.emplace_back(line, source->Message()->number);
            if (line == "first") {
                const engine::MessageInfo& info = *source->Message();
                EXPECT_EQ(info.messageId, "root@example.jp");
                EXPECT_EQ(info.from, "\x8E\x52\x93\x63 <yamada@example.jp>"); // 山田
                EXPECT_EQ(info.subject, "\x8C\x8F\x96\xBC&#9731;"); // in the page's encoding
                EXPECT_EQ(info.date, "Mon, 1 Jan 2024 10:00:00 +0900");
                EXPECT_TRUE(info.references.empty());
            }
            if (line == "second") {
                const engine::MessageInfo& info = *source->Message();
                EXPECT_EQ(info.messageId, "reply@example.jp");
                EXPECT_EQ(info.inReplyTo, "root@example.jp");
                EXPECT_EQ(info.references,
                          (std::vector<std::string>{"older@example.jp", "root@example.jp"}));
                EXPECT_EQ(info.subject, "Re: x");
            }
        }
        EXPECT_EQ(source->Error(), 0);
        ASSERT_EQ(lines.size(), 14u);
        EXPECT_EQ(lines[0], (std::pair<std::string, std::uint64_t>{"Message:", 1}));
        EXPECT_EQ(lines[7], (std::pair<std::string, std::uint64_t>{"Message:", 2}));
        EXPECT_EQ(lines[13], (std::pair<std::string, std::uint64_t>{"second", 2}));
    }
}

} // namespace
} // namespace quorvane::sources
