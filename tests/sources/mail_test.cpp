#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

using testing::Items;

engine::TextOptions MailOptions(engine::PageEncoding page = engine::PageEncoding::Utf8) {
    engine::TextOptions options;
    options.mail = true;
    options.page = page;
    options.mailHeaders = {"From", "To", "Cc", "Date", "Subject"};
    return options;
}

// Writes `bytes` as file `name` in `dir` and reads it as a mail text.
Items ReadMailFile(const testing::TempFolder& dir, const std::string& name,
                   const std::string& bytes, const engine::TextOptions& options = MailOptions()) {
    const std::string path = dir / name;
    testing::WriteBytes(path, bytes);
    FileTextSources sources;
    return testing::ReadMail(sources, {path}, options);
}

constexpr const char* kSeparator = "From a@example.jp Mon Jan  1 10:00:00 2024\n";

// The fixtures: ISO-2022-JP is written with its escape sequences, "\x1B$B" ... "\x1B(B".
TEST(Mail, MessagesGiveTheirItems) {
    const struct {
        const char* why;
        std::string mail;
        Items items;
    } cases[] = {
        {"ISO-2022-JP with a charset label, encoded From and Subject, a date in its own zone",
         "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <yamada@example.jp>\n"
         "Subject: =?ISO-2022-JP?B?GyRCN29MPiROJUYlOSVIGyhC?=\n"
         "Date: Thu, 18 Mar 2010 15:21:01 +0900\n"
         "Content-Type: text/plain; charset=ISO-2022-JP\n"
         "\n"
         "\x1B$BF|K\\8l$NK\\J8$G$9!#\x1B(B\n",
         {"@message 件名のテスト | 山田 太郎 | 2010/03/18 15:21", "日本語の本文です。"}},

        {"ISO-2022-JP without a label, raw in the header too",
         "Subject: \x1B$B%i%Y%k$J$7\x1B(B\r\n"
         "\r\n"
         "\x1B$B$3$s$K$A$O\x1B(B\r\n",
         {"@message ラベルなし |  | ", "こんにちは"}},

        {"raw Shift_JIS headers, detected; a quoted display name",
         "Subject: \x8C\x8F\x96\xBC\x83\x65\x83\x58\x83\x67\n"
         "From: \"\x8E\x52\x93\x63\" <yamada@example.jp>\n"
         "\n"
         "\x96\x7B\x95\xB6\x82\xC5\x82\xB7\n",
         {"@message 件名テスト | 山田 | ", "本文です"}},

        {"raw EUC-JP subject, too short to detect, read with the body's label",
         "Subject: \xB7\xEF\xCC\xBE\xA5\xC6\xA5\xB9\xA5\xC8\n"
         "Content-Type: text/plain; charset=euc-jp\n"
         "\n"
         "\xCB\xDC\xCA\xB8\xA4\xC7\xA4\xB9\n",
         {"@message 件名テスト |  | ", "本文です"}},

        {"a raw UTF-8 subject among code page 932 headers: each value detected on its own",
         "Subject: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"
         "From: \x8E\x52\x93\x63 <yamada@example.jp>\n"
         "Content-Type: text/plain; charset=Shift_JIS\n"
         "\n"
         "\x96\x7B\x95\xB6\n",
         {"@message 日本語 | 山田 | ", "本文"}},

        {"UTF-8 in base64; a subject cut inside a character across two encoded words",
         "Subject: =?UTF-8?B?5pel5g==?= =?UTF-8?B?nKzoqp7jga7ku7blkI0=?=\n"
         "From: yamada@example.jp\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "VVRGLTjjga7mnKzmlofjgafjgZnjgIINCuS6jOihjOebrg0K\n",
         {"@message 日本語の件名 | yamada@example.jp | ", "UTF-8の本文です。", "二行目"}},

        {"quoted-printable with a soft line break; a sender named in a comment",
         "From: yamada@example.jp (=?UTF-8?B?5bGx55Sw?=)\n"
         "Content-Type: text/plain; charset=\"utf-8\"\n"
         "Content-Transfer-Encoding: quoted-printable\n"
         "\n"
         "Caf=C3=A9 =E6=97=A5=E6=9C=AC=\n"
         "=E8=AA=9E ok\n"
         "a=3Db\n",
         {"@message  | 山田 | ", "Café 日本語 ok", "a=b"}},

        {"two Subject headers: the first is the subject",
         "Subject: first\nSubject: second\n\nbody\n",
         {"@message first |  | ", "body"}},

        {"a blank subject, an unreadable date as written",
         "Subject:    \nDate: someday soon\n\nbody\n",
         {"@message  |  | someday soon", "body"}},

        {"headers not followed by an empty line: the first line that is no header starts the body",
         "Subject: no gap\nFrom: b@example.jp\nbody line one\n  indented\nbody: three\n",
         {"@message no gap | b@example.jp | ", "body line one", "  indented", "body: three"}},

        {"a folded header goes on; a line that is no header ends the block",
         "Subject: a\n long subject\nnot a header\n",
         {"@message a long subject |  | ", "not a header"}},

        {"a single file that is no message at all is its text",
         "just a note\nwith two lines\n",
         {"@message  |  | ", "just a note", "with two lines"}},

        {"CR-only line ends in a single message",
         "Subject: cr\rFrom: c@example.jp\r\rfirst\r\rthird\r",
         {"@message cr | c@example.jp | ", "first", "", "third"}},

        {"a NUL in a header keeps the rest of the value",
         std::string("Subject: nul\0rest\nFrom: a\0b <x@example.jp>\n\nbody\n", 48),
         {"@message nul\uFFFDrest | a\uFFFDb | ", "body"}},

        {"a NUL an encoded word or a file name encodes reads as U+FFFD, the rest kept",
         "Subject: =?UTF-8?B?YQBi?= =?UTF-8?Q?c=00d?=\n"
         "Content-Type: multipart/mixed; boundary=b\n"
         "\n"
         "--b\n"
         "Content-Type: application/octet-stream\n"
         "Content-Disposition: attachment; filename*=UTF-8''a%00b.txt\n"
         "\n"
         "x\n"
         "--b\n"
         "Content-Type: application/octet-stream; name*=UTF-8''c%00d.txt\n"
         "\n"
         "y\n"
         "--b\n"
         "Content-Type: application/octet-stream\n"
         "Content-Disposition: attachment; filename=\"e%00f.txt\"\n"
         "\n"
         "z\n"
         "--b--\n",
         {"@message a\uFFFDbc\uFFFDd |  | ",
          "@attachment a\uFFFDb.txt (application/octet-stream, 1)",
          "@attachment c\uFFFDd.txt (application/octet-stream, 1)",
          "@attachment e%00f.txt (application/octet-stream, 1)"}},

        {"multipart/alternative gives its plain part",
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
         {"@message alt |  | ", "おしらせ"}},

        {"a blank plain part beside an HTML part gives the HTML's text",
         "Subject: alt\n"
         "Content-Type: multipart/alternative; boundary=\"b1\"\n"
         "\n"
         "--b1\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "\n"
         "  \n"
         "\n"
         "--b1\n"
         "Content-Type: text/html; charset=UTF-8\n"
         "\n"
         "<p>HTML version</p>\n"
         "--b1--\n",
         {"@message alt |  | ", "HTML version"}},

        {"a plain part of only full-width blanks beside an HTML part gives the HTML's text",
         "Subject: alt\n"
         "Content-Type: multipart/alternative; boundary=\"b1\"\n"
         "\n"
         "--b1\n"
         "Content-Type: text/plain; charset=ISO-2022-JP\n"
         "\n"
         "\x1B$B!!!!\x1B(B\n"
         " \x1B$B!!\x1B(B\n"
         "--b1\n"
         "Content-Type: text/html; charset=UTF-8\n"
         "\n"
         "<p>HTML version</p>\n"
         "--b1--\n",
         {"@message alt |  | ", "HTML version"}},

        {"parameter names in any case",
         "Subject: case\n"
         "Content-Type: Multipart/Mixed; Boundary=\"b\"\n"
         "\n"
         "--b\n"
         "Content-Type: text/plain; CHARSET=EUC-JP\n"
         "\n"
         "\xCB\xDC\xCA\xB8\n"
         "--b\n"
         "Content-Type: application/pdf; NAME=\"a.pdf\"\n"
         "\n"
         "x\n"
         "--b--\n",
         {"@message case |  | ", "本文", "@attachment a.pdf (application/pdf, 1)"}},

        // Decoded once, the text holds "&lt;b&gt;"; its "&" reach the page escaped, as every "&"
        // of a mail does (the subject's too), so that a browser shows those very characters.
        {"an HTML-only message as its text, entities decoded once",
         "Subject: html & more\n"
         "Content-Type: text/html; charset=UTF-8\n"
         "\n"
         "<html><head><title>T</title><style>p {color: red}</style></head>\n"
         "<body><p>Hello &amp; <b>welcome</b>,&nbsp;guest</p>\n"
         "<div>a&lt;2&gt;<br>line   3</div><script>var x = \"<p>\";</script>\n"
         "<p>&amp;lt;b&amp;gt; is a tag</p>\n"
         "<p>a<br><br>b</p>\n"
         "<ul><li>one</li><li>two &#x263A; &#12354;</li></ul></body></html>\n",
         {"@message html &amp; more |  | ", "Hello &amp; welcome, guest", "a<2>", "line 3",
          "&amp;lt;b&amp;gt; is a tag", "a", "", "b", "one", "two ☺ あ"}},

        {"a decorated mail: multipart/related around the alternatives, pictures as attachments",
         "Subject: deco\n"
         "Content-Type: multipart/related; boundary=\"rel\"\n"
         "\n"
         "--rel\n"
         "Content-Type: multipart/alternative; boundary=\"alt\"\n"
         "\n"
         "--alt\n"
         "Content-Type: text/plain; charset=Shift_JIS\n"
         "\n"
         "\x90\xB0\x82\xEA\n"
         "--alt\n"
         "Content-Type: text/html; charset=Shift_JIS\n"
         "\n"
         "<p>\x90\xB0\x82\xEA<img src=\"cid:sun\"></p>\n"
         "--alt--\n"
         "--rel\n"
         "Content-Type: image/gif; name=\"sun.gif\"\n"
         "Content-ID: <sun>\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "R0lGODlhAQABAAAAACw=\n"
         "--rel--\n",
         {"@message deco |  | ", "晴れ", "@attachment sun.gif (image/gif, 14)"}},

        {"the pictures of an HTML alternative not shown are attachments too",
         "Subject: iphone\n"
         "Content-Type: multipart/alternative; boundary=\"alt\"\n"
         "\n"
         "--alt\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "\n"
         "plain text\n"
         "--alt\n"
         "Content-Type: multipart/related; boundary=\"rel\"\n"
         "\n"
         "--rel\n"
         "Content-Type: text/html; charset=UTF-8\n"
         "\n"
         "<p>html text</p>\n"
         "--rel\n"
         "Content-Type: image/png\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "iVBORw0KGgo=\n"
         "--rel--\n"
         "--alt--\n",
         {"@message iphone |  | ", "plain text", "@attachment  (image/png, 8)"}},

        {"attachments where they stand: names in RFC 2047 and RFC 2231, types in lower case",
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
         "Content-Disposition: attachment; filename*=UTF-8''%E5%86%99%E7%9C%9F.png\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "iVBORw0KGgo=\n"
         "--mix\n"
         "Content-Type: application/octet-stream\n"
         "Content-Disposition: attachment; filename*0*=ISO-2022-JP''%1B%24B%3Dq%1B%28B;\n"
         " filename*1=.txt\n"
         "\n"
         "x\n"
         "--mix\n"
         "Content-Type: text/plain\n"
         "Content-Disposition: attachment; filename=\"../x\"\n"
         "\n"
         "hostile names are the engine's to make safe\n"
         "--mix\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "\n"
         "after the files\n"
         "--mix--\n",
         {"@message files |  | ", "see attached", "@attachment 資料.pdf (application/pdf, 13)",
          "@attachment 写真.png (image/png, 8)", "@attachment 書.txt (application/octet-stream, 1)",
          "@attachment ../x (text/plain, 43)", "after the files"}},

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
         {"@message encodings |  | ", "@attachment qp.txt (text/plain, 8)",
          "@attachment  (application/octet-stream, 5)",
          "@attachment abc.bin (application/octet-stream, 3)"}},

        {"a forwarded message inside a forwarded message, each with its own parts",
         "Subject: fwd\n"
         "Content-Type: multipart/mixed; boundary=\"out\"\n"
         "\n"
         "--out\n"
         "Content-Type: text/plain\n"
         "\n"
         "see below\n"
         "--out\n"
         "Content-Type: message/rfc822\n"
         "\n"
         "Subject: inner\n"
         "From: =?UTF-8?B?6Iqx5a2Q?= <hanako@example.jp>\n"
         "Date: Fri, 19 Mar 2010 08:05:00 -0500\n"
         "Content-Type: multipart/mixed; boundary=\"in\"\n"
         "\n"
         "--in\n"
         "Content-Type: text/plain\n"
         "\n"
         "inner body\n"
         "--in\n"
         "Content-Type: message/rfc822\n"
         "\n"
         "Subject: innermost\n"
         "\n"
         "deepest\n"
         "--in\n"
         "Content-Type: application/zip; name=a.zip\n"
         "\n"
         "zip\n"
         "--in--\n"
         "--out\n"
         "Content-Type: text/plain\n"
         "\n"
         "after\n"
         "--out--\n",
         {"@message fwd |  | ", "see below", "@forward inner | 花子 | 2010/03/19 08:05",
          "inner body", "@forward innermost |  | ", "deepest", "@end",
          "@attachment a.zip (application/zip, 3)", "@end", "after"}},

        {"multipart without boundary lines, and without a boundary: the text as it stands",
         "Subject: no parts\n"
         "Content-Type: multipart/mixed; boundary=zz\n"
         "\n"
         "hello text\n"
         "more\n",
         {"@message no parts |  | ", "hello text", "more"}},

        {"multipart without a boundary parameter",
         "Subject: no boundary\n"
         "Content-Type: multipart/mixed\n"
         "\n"
         "hello text\n",
         {"@message no boundary |  | ", "hello text"}},

        {"a nested multipart without its boundary lines",
         "Subject: nested\n"
         "Content-Type: multipart/mixed; boundary=\"out\"\n"
         "\n"
         "--out\n"
         "Content-Type: multipart/alternative; boundary=\"never\"\n"
         "\n"
         "still readable\n"
         "--out--\n",
         {"@message nested |  | ", "still readable"}},

        {"truncated base64 cut inside a character keeps what can be read",
         "Subject: truncated\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "5pel5pys6Kqe44Gu5pys5paH\n"
         "YeaX\n",
         {"@message truncated |  | ", "日本語の本文a\uFFFD"}},

        {"a wrong charset label gives way to what the bytes are",
         "Subject: wrong\n"
         "Content-Type: text/plain; charset=ISO-2022-JP\n"
         "\n"
         "\x8C\x8F\x96\xBC\x82\xCC\x96\x7B\x95\xB6\n",
         {"@message wrong |  | ", "件名の本文"}},

        // Decoding rows that catch faults a test of text files cannot.
        {"ESC $ @ for kanji and ESC ( J for Latin, unlabelled: ISO-2022-JP",
         "Subject: jis\n\n\x1B$@$3$s$K$A$O\x1B(J world\n",
         {"@message jis |  | ", "こんにちは world"}},
        {"a body labelled ISO-2022-JP whose line ends while in kanji",
         "Subject: jis\nContent-Type: text/plain; charset=ISO-2022-JP\n\n\x1B$B$3\nabc\n",
         {"@message jis |  | ", "こ", "abc"}},
        {"ESC ( J ends kanji as ESC ( B does",
         "Subject: jis\nContent-Type: text/plain; charset=ISO-2022-JP\n\n\x1B$B$3\x1B(Jabc\n",
         {"@message jis |  | ", "こabc"}},
        {"JIS X 0212 after ESC $ ( D reads as itself",
         "Subject: jis\nContent-Type: text/plain; charset=ISO-2022-JP\n\n\x1B$(D0!\x1B(B\n",
         {"@message jis |  | ", "丂"}},
        {"half-width katakana 0x5F after ESC ( I is the semi-voiced mark",
         "Subject: jis\nContent-Type: text/plain; charset=ISO-2022-JP\n\n\x1B(I6_\x1B(B\n",
         {"@message jis |  | ", "ｶﾟ"}},
        {"charset=UTF-16 without a byte order mark is big-endian",
         "Subject: u16\nContent-Type: text/plain; charset=UTF-16\n"
         "Content-Transfer-Encoding: base64\n\nZeVnLA==\n",
         {"@message u16 |  | ", "日本"}},
        {"labelled Shift_JIS, but UTF-8 that also passes as code page 932",
         "Subject: sjis\nContent-Type: text/plain; charset=Shift_JIS\n\n\xE6\x97\xA5\xE6\x9C\xAC\n",
         {"@message sjis |  | ", "日本"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ReadMailFile(dir, "mail" + std::to_string(number++) + ".eml", c.mail), c.items);
    }
}

TEST(Mail, ArchivesSplitOnlyAtSeparatorLines) {
    const struct {
        const char* why;
        std::string mbox;
        Items items;
    } cases[] = {
        {"body lines like a separator or the old marker stay body lines, unchanged",
         std::string(kSeparator) + "Subject: one\n"
                                   "\n"
                                   "first\n"
                                   "\n"
                                   "From here on, a body line\n"
                                   "Message: a body line like the marker\n"
                                   ">From the quoted line\n"
                                   "\n"
                                   "From MAILER-DAEMON Fri Jul  8 12:08:34 2011\n"
                                   "Subject: two\n"
                                   "\n"
                                   "second\n"
                                   "\n"
                                   "From - Thu Mar 18 15:21:01 2010\n"
                                   "Subject: three\n"
                                   "\n"
                                   "third\n"
                                   "From b@example.jp Thu, 18 Mar 2010 15:21:01 +0900\n"
                                   "Subject: four\n"
                                   "\n"
                                   "fourth\n",
         {"@message one |  | ", "first", "", "From here on, a body line",
          "Message: a body line like the marker", ">From the quoted line", "@message two |  | ",
          "second", "@message three |  | ", "third", "@message four |  | ", "fourth"}},

        {"CR-only line ends",
         "From a@example.jp Mon Jan  1 10:00:00 2024\rSubject: one\r\rfirst\r\r"
         "From b@example.jp Mon Jan  1 11:00:00 2024\rSubject: two\r\rsecond\r",
         {"@message one |  | ", "first", "@message two |  | ", "second"}},

        {"CR LF line ends, and a message whose headers run into its body",
         "From a@example.jp Mon Jan  1 10:00:00 2024\r\nSubject: one\r\nbody at once\r\n\r\n"
         "From b@example.jp Mon Jan  1 11:00:00 +0900 2024\r\nSubject: two\r\n\r\nsecond\r\n",
         {"@message one |  | ", "body at once", "@message two |  | ", "second"}},

        {"a message that is no mail keeps its text",
         std::string(kSeparator) + "this first line is no header\nit is kept as text\n\n" +
             kSeparator + "\x01\x02 no header either\n",
         {"@message  |  | ", "this first line is no header", "it is kept as text",
          "@message  |  | ", "\x01\x02 no header either"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string name = "archive" + std::to_string(number++) + ".mbox";
        EXPECT_EQ(ReadMailFile(dir, name, c.mbox), c.items);
        FileTextSources sources;
        std::int64_t count = 0;
        int error = 0;
        std::size_t failed = 0;
        ASSERT_TRUE(sources.CountMessages({dir / name}, MailOptions(), count, error, failed));
        EXPECT_EQ(count, std::count_if(c.items.begin(), c.items.end(), [](const std::string& item) {
                      return item.starts_with("@message");
                  }));
    }
}

TEST(Mail, TheHeaderBlockShowsTheChosenHeadersDecoded) {
    const std::string mail = "Received: from relay (relay [192.0.2.1]) by mx\n"
                             "Subject: =?UTF-8?B?5Lu25ZCN?=\n"
                             "to: =?UTF-8?B?6Iqx5a2Q?= <hanako@example.jp>,\n"
                             "  jiro@example.jp\n"
                             "From: \"Yamada, Taro\" <taro@example.jp>\n"
                             "Date: Thu, 18 Mar 2010 15:21:01 +0900\n"
                             "X-Mailer: test\n"
                             "\n"
                             "body\n";
    const struct {
        const char* why;
        std::vector<std::string> chosen;
        std::vector<std::string> block;
    } cases[] = {
        {"the usual five, in their order, those present",
         {"From", "To", "Cc", "Date", "Subject"},
         {"From: \"Yamada, Taro\" <taro@example.jp>",
          "To: 花子 <hanako@example.jp>, jiro@example.jp", "Date: 2010/03/18 15:21",
          "Subject: 件名"}},
        {"names compared without regard to case, shown as the settings name them",
         {"x-mailer", "SUBJECT"},
         {"x-mailer: test", "SUBJECT: 件名"}},
        {"none chosen", {}, {}},
    };
    testing::TempFolder dir;
    const std::string path = dir / "one.eml";
    testing::WriteBytes(path, mail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        engine::TextOptions options = MailOptions();
        options.mailHeaders = c.chosen;
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        auto source = sources.OpenMail({path}, options, error, failed);
        ASSERT_NE(source, nullptr);
        std::string_view line;
        ASSERT_TRUE(source->Next(line));
        ASSERT_EQ(source->Item(), engine::TextItem::Message);
        std::vector<std::string> block;
        for (const engine::MailHeader& header : source->Message()->headers)
            block.push_back(header.name + ": " + header.value);
        EXPECT_EQ(block, c.chosen.empty() ? std::vector<std::string>{} : c.block);
        EXPECT_EQ(source->Message()->from, "Yamada, Taro");
    }
}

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
        testing::WriteBytes(path, std::string("Date: ") + c.date + "\n\nbody\n");
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        auto source = sources.OpenMail({path}, MailOptions(), error, failed);
        ASSERT_NE(source, nullptr);
        std::string_view line;
        ASSERT_TRUE(source->Next(line));
        const engine::MessageInfo& info = *source->Message();
        EXPECT_EQ(info.date, c.shown);
        EXPECT_EQ(info.hasTime, c.readable);
        EXPECT_EQ(info.time, c.time);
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
        EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
        if (c.order == engine::MessageOrder::Archive) {
            EXPECT_EQ(inputs, (std::vector<std::size_t>{0, 0, 0, 1, 2, 3}));
        }

        std::int64_t count = 0;
        ASSERT_TRUE(sources.CountMessages(paths, options, count, error, failed));
        EXPECT_EQ(count, 6);
    }

    // An input that cannot be opened is named before anything is read.
    FileTextSources sources;
    int error = 0;
    std::size_t failed = 0;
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
    ASSERT_TRUE(source->Next(line));
    const engine::MessageInfo& info = *source->Message();
    EXPECT_EQ(info.messageId, "reply@example.jp");
    EXPECT_EQ(info.inReplyTo, "root@example.jp");
    EXPECT_EQ(info.references, (std::vector<std::string>{"older@example.jp", "root@example.jp"}));
}

TEST(Mail, CarrierEmojiBecomeUnicodeEmoji) {
    const struct {
        const char* why;
        const char* from;
        const char* charset;
        std::string body;
        const char* text;
    } cases[] = {
        {"docomo, Shift_JIS", "a@docomo.ne.jp", "Shift_JIS", "\x90\xB0\x82\xEA\xF8\x9F", "晴れ☀"},
        {"docomo, UTF-8", "a@docomo.ne.jp", "UTF-8", "晴れ\uE63E", "晴れ☀"},
        {"au, Shift_JIS", "a@ezweb.ne.jp", "Shift_JIS", "\xF6\x60", "☀"},
        {"au, ISO-2022-JP", "a@ezweb.ne.jp", "ISO-2022-JP", "\x1B$BxA\x1B(B", "☀"},
        {"au, UTF-8", "a@au.com", "UTF-8", "\uE488", "☀"},
        // Code page 932's user area skips trail byte 0x7F: the codes on either side of it, for
        // each lead byte that holds a carrier's emoji there.
        {"docomo, UTF-8, on either side of trail byte 0x7F", "a@docomo.ne.jp", "UTF-8",
         "\uE6DA\uE6DB", "\u21A9\U0001F191"},
        {"au, UTF-8, on either side of trail byte 0x7F", "a@ezweb.ne.jp", "UTF-8",
         "\uE272\uE273\uE32E\uE32F\uE4A6\uE4A7\uE562\uE563",
         "\u2728\U0001F3BF\u2194\u2195\U0001F17F\U0001F68F\U0001F4BE\U0001F4C5"},
        {"a carrier's domain in capitals", "TARO@EZWEB.NE.JP", "UTF-8", "\uE488", "☀"},
        {"SoftBank, Shift_JIS", "a@softbank.ne.jp", "Shift_JIS", "\xF9\x8B", "☀"},
        {"SoftBank, UTF-8", "a@i.softbank.jp", "UTF-8", "\uE04A", "☀"},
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
        const std::string mail = std::string("From: ") + c.from +
                                 "\nSubject: =?ISO-2022-JP?B?GyRCeEEbKEI=?=\n"
                                 "Content-Type: text/plain; charset=" +
                                 c.charset + "\n\n" + c.body + "\n";
        const Items items = ReadMailFile(dir, "emoji.eml", mail);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[1], c.text);
        // The subject holds au's sun in JIS: an emoji only in au mail.
        const bool au = std::string_view(c.from).find("ezweb") != std::string_view::npos;
        if (au) {
            EXPECT_EQ(items[0].substr(0, 12), "@message ☀");
        }
    }
}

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
              (Items{"@message \x8C\x8F\x96\xBC&#9731; | \x8E\x52\x93\x63 | ", "\x90\xE1&#9731;"}));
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

TEST(Mail, LongPartsAndLinesComeOutWhole) {
    constexpr std::size_t kRepeats = 40'000; // 120,000 bytes decoded, 160,000 encoded
    testing::TempFolder dir;
    const std::string path = dir / "long.mbox";
    const std::string longLine(100'000, 'x'); // longer than 64 KiB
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
    ASSERT_TRUE(sources.CountMessages({path}, MailOptions(), count, error, failed));
    EXPECT_EQ(count, 2);
    auto source = sources.OpenMail({path}, MailOptions(), error, failed);
    ASSERT_NE(source, nullptr);
    Items items;
    std::string contents;
    std::size_t pieces = 0;
    std::string_view line;
    while (source->Next(line)) {
        items.emplace_back(source->Item() == engine::TextItem::Line ? std::string(line) : "@");
        if (source->Item() == engine::TextItem::Attachment) {
            EXPECT_TRUE(source->ReadAttachment([&](std::string_view piece) {
                contents += piece;
                ++pieces;
                return true;
            }));
        }
    }
    EXPECT_EQ(source->Error(), 0);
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
        expected.insert(expected.end(), {"@message message " + number + " |  | ",
                                         "body " + number + " 日 " + filler,
                                         "@attachment  (application/octet-stream, 3)"});
    }
    ASSERT_GT(archive.size(), 1024u * 1024);
    testing::TempFolder dir;
    EXPECT_EQ(ReadMailFile(dir, "large.mbox", archive), expected);
}

// The sample archive of mobile mail that ships with the program: every kind of phone it holds
// reads as it should.
TEST(Mail, TheSampleMobileArchiveReads) {
    FileTextSources sources;
    const Items items =
        testing::ReadMail(sources, {QUORVANE_EXAMPLES "/mobile-mail-2010-03.mbox"}, MailOptions());
    const Items expected{
        "@message おはよう | 山田 太郎 | 2010/03/18 07:45",
        "おはよう☀",
        "今日は晴れです。",
        "@message Re: おはよう☀ | jiro@ezweb.ne.jp | 2010/03/18 12:10",
        "お返事ありがとう☀",
        "週末は公園に行きましょう。",
        "@message 公園の写真 | 佐藤 花子 | 2010/03/19 18:30",
        "写真を送ります。第ⅱ弾です",
        "@attachment park.png (image/png, 1732)",
        "@message Re: 公園の写真 | 三郎 | 2010/03/20 09:02",
        "いい天気ですね☀",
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
