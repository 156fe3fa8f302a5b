/*
 * Reads mail files end to end through FileTextSources and compares every item that comes back, as
 * the strings mail_reading.h builds from them. One table covers single messages: charsets raw and
 * labelled, transfer encodings, header folding, which multipart alternative is shown, attachments
 * and nested forwards. A second covers archives, which split only at separator lines, and checks
 * that CountMessages agrees with the number of "@message" items. A third checks the header block
 * that the options choose, with names matched regardless of case and shown as the settings spell
 * them.
 */
#include "tests/sources/mail_files.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

using testing::Items;
using testing::kSeparator;
using testing::MailOptions;
using testing::ReadMailFile;

// The fixtures: ISO-2022-JP is written with its escape sequences, "\x1B$B" ... "\x1B(B".
TEST(Mail, MessagesGiveTheirItems) {
    // Expected items follow "@message subject | from | date" with empty fields left empty. From is
    // a display name, taken from an encoded or quoted name or a comment, or else the bare address;
    // the date is shown as year/month/day hour:minute in the zone the message wrote, so the +0900
    // and -0500 rows each keep their own hour and drop the seconds.
    const struct {
        // The first of two Subject headers wins, a blank one reads empty, and an unreadable date
        // is shown as written. Where a character is cut between two encoded words the expected
        // subject reads whole, so the words' bytes are joined before decoding. The NUL row passes
        // its length to std::string because the literal holds NULs that a plain C string would
        // stop at; a NUL in a header, encoded word or RFC 2231 name becomes U+FFFD, while "%00" in
        // a plain filename stays as written.
        const char* why;
        // Attachment sizes count decoded bytes without the line end before the next delimiter.
        // Quoted-printable "caf=C3=A9 =" then "ok" gives "caf" 3, the two encoded bytes 2, a blank
        // 1 and "ok" 2, the soft break adding nothing: 8. The 8bit "hello" gives 5; in the
        // uuencoded line the length character "#" stands for 3 bytes; the "../x" text is 43 bytes.
        // Names decode from encoded words and from RFC 2231 pieces joined in order, types are
        // lower-cased, and a name like "../x" is listed unchanged.
        std::string mail;
        // An alternative gives its plain part unless that part holds only blanks, half- or
        // full-width, and then the HTML's text. From HTML, title, style and script are dropped,
        // "a<br><br>b" gives "a", "" and "b", "&#x263A;" is expected with U+FE0F after it, and the
        // subject's "&" comes out as "&amp;". Pictures of related or unshown alternatives still
        // appear as attachments; multipart with no delimiter lines or no boundary reads as plain
        // text.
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
          "&amp;lt;b&amp;gt; is a tag", "a", "", "b", "one", "two ☺\uFE0F あ"}},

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
    // One folder for all rows, each file numbered so that none overwrites another.
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // ReadMailFile writes the bytes and reads them with the default MailOptions; the header
        // block it asks for is not among the items compared here.
        EXPECT_EQ(ReadMailFile(dir, "mail" + std::to_string(number++) + ".eml", c.mail), c.items);
    }
}

// A new message starts only at a line taken as a separator, whether or not an empty line comes
// before it. Body lines that begin "From " without a separator's form, ">From" lines and
// "Message:" lines stay body lines, unchanged. Separators written with a dash or a daemon name,
// with a comma-styled date, or with a zone before the year all split, and CR-only and CR LF
// archives split the same way.
TEST(Mail, ArchivesSplitOnlyAtSeparatorLines) {
    const struct {
        const char* why;
        std::string mbox;
        // In the last row each separator is followed by no header; the message is still counted,
        // with empty fields, a notice item first and its lines kept as text.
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

        {"a message that is no mail keeps its text, with a notice",
         std::string(kSeparator) + "this first line is no header\nit is kept as text\n\n" +
             kSeparator + "\x01\x02 no header either\n",
         {"@message  |  | ", "@notice [区切り行の後にヘッダーがありません]",
          "this first line is no header", "it is kept as text", "@message  |  | ",
          "@notice [区切り行の後にヘッダーがありません]", "\x01\x02 no header either"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Archive files are numbered apart from the single-message files, though each test has its
        // own folder.
        const std::string name = "archive" + std::to_string(number++) + ".mbox";
        EXPECT_EQ(ReadMailFile(dir, name, c.mbox), c.items);
        // The count reopens the same file through a fresh FileTextSources, so counting does not
        // share state with the read above.
        FileTextSources sources;
        std::int64_t count = 0;
        int error = 0;
        std::size_t failed = 0;
        // ASSERT_TRUE returns from the whole test on a failed count, so later rows are not run.
        ASSERT_TRUE(sources.CountMessages({dir / name}, MailOptions(), count, error, failed));
        // The expected count comes from the items: the first row has four "@message" items and so
        // must count 4, and the last row two.
        EXPECT_EQ(count, std::count_if(c.items.begin(), c.items.end(), [](const std::string& item) {
                      return item.starts_with("@message");
                  }));
    }
}

TEST(Mail, TheHeaderBlockShowsTheChosenHeadersDecoded) {
    // One message with headers the default block leaves out, a lower-case "to" folded across two
    // lines, and a quoted From whose display name holds a comma.
    const std::string mail = "Received: from relay (relay [192.0.2.1]) by mx\n"
                             "Subject: =?UTF-8?B?5Lu25ZCN?=\n"
                             "to: =?UTF-8?B?6Iqx5a2Q?= <hanako@example.jp>,\n"
                             "  jiro@example.jp\n"
                             "From: \"Yamada, Taro\" <taro@example.jp>\n"
                             "Date: Thu, 18 Mar 2010 15:21:01 +0900\n"
                             "X-Mailer: test\n"
                             "\n"
                             "body\n";
    // The expected block lists only chosen headers that the message has, in the order chosen: Cc
    // is absent, the folded To is joined into one line with its encoded name decoded, and the date
    // is shown as elsewhere.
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
    // The file is written once and reopened for each row with different options.
    testing::WriteBytes(path, mail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts from the shared options and replaces only the chosen names.
        engine::TextOptions options = MailOptions();
        options.mailHeaders = c.chosen;
        FileTextSources sources;
        int error = 0;
        std::size_t failed = 0;
        auto source = sources.OpenMail({path}, options, error, failed);
        // Without a source the rest of the row cannot run, so the test stops here.
        ASSERT_NE(source, nullptr);
        std::string_view line;
        // The first item must be the Message, which carries the header block as the options chose
        // it.
        ASSERT_TRUE(source->Next(line));
        ASSERT_EQ(source->Item(), engine::TextItem::Message);
        std::vector<std::string> block;
        // Each header is shown as "name: value", with the name as the settings spell it, so
        // "x-mailer" and "SUBJECT" appear as chosen.
        for (const engine::MailHeader& header : source->Message()->headers)
            block.push_back(header.name + ": " + header.value);
        // A row choosing no names must give an empty block, whatever its `block` holds.
        EXPECT_EQ(block, c.chosen.empty() ? std::vector<std::string>{} : c.block);
        // From is read from the message whatever headers are chosen, even none; the quoted name
        // keeps its comma and loses its quotes.
        EXPECT_EQ(source->Message()->from, "Yamada, Taro");
    }
}

} // namespace
} // namespace quorvane::sources
