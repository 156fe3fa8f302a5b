// Archives as mail programs export them: every message found, no body line taken for one.

#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane::sources {
namespace {

using testing::Items;

// Every read in this file starts from these options: mail on, UTF-8 pages. Single tests then set
// the order or decodeThreads on top.
engine::TextOptions MailOptions() {
    engine::TextOptions options;
    options.mail = true;
    options.page = engine::PageEncoding::Utf8;
    return options;
}

// A message of `subject` whose body is `body` (lines ended by "\n").
std::string Mail(const std::string& separator, const std::string& headers,
                 const std::string& subject, const std::string& body) {
    // Builds the separator line, then the given headers, which are each already ended by "\n",
    // then the Subject and the empty line that closes the headers. For example, Mail("From x", "",
    // "one", "first\n") gives "From x\nSubject: one\n\nfirst\n".
    return separator + "\n" + headers + "Subject: " + subject + "\n\n" + body;
}

// Puts a CR before every LF, so "a\n\nb" becomes "a\r\n\r\nb". Text that already holds CR LF would
// get a second CR.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Each case writes one archive and expects the same items in both archive and date order. It also
// expects a message count equal to the number of "@message" items. Where a From: field gives a
// name, the heading carries it between the bars, as in "@message one | A | ".
TEST(MboxForms, EveryExportFormGivesOneMessagePerMessage) {
    const std::string mozilla = "X-Mozilla-Status: 0001\nX-Mozilla-Status2: 00000000\n";
    const std::string gmail = "X-GM-THRID: 1844347792267117879\nX-Gmail-Labels: Inbox\n";
    // This body holds an unquoted "From " line after an empty line, with a header-like line below
    // it, which would otherwise be taken for a new message. The first message's Content-Length is
    // this body's size() in bytes, so the reader can pass over it.
    const std::string mboxcl2Body = "first line\n\nFrom bob Mon Jan  1 10:00:00 2024\n"
                                    "Subject: quoted, not a message\n\nlast line\n";
    // The why field feeds SCOPED_TRACE, mbox holds the exact bytes written, and items is what
    // ReadMail is expected to give for them.
    const struct {
        const char* why;
        std::string mbox;
        Items items;
    } cases[] = {
        {"Thunderbird: \"From - \" with and without a date",
         Mail("From - Mon Jan  1 10:00:00 2024", mozilla, "one", "first\n\n") +
             Mail("From - ", mozilla, "two", "second\n\n") +
             Mail("From -", mozilla, "three", "third\n"),
         {"@message one |  | ", "first", "@message two |  | ", "second",
          "@message three |  | ", "third"}},

        {"Gmail export: an id for the address, a zone before the year, or no date at all",
         Mail("From 1844347792267117879@xxx Mon Jan 01 10:00:00 +0000 2024", gmail, "one",
              "first\n\nFrom here on, a body line\n\n") +
             Mail("From 1844347792267117880@xxx", gmail, "two", "second\n"),
         {"@message one |  | ", "first", "", "From here on, a body line",
          "@message two |  | ", "second"}},

        {"Apple Mail and others: the address alone",
         Mail("From someone@example.com", "", "one", "first\n\n") +
             Mail("From someone@example.com", "", "two", "second\n"),
         {"@message one |  | ", "first", "@message two |  | ", "second"}},

        {"mutt: two blanks after the address, a quoted body line",
         Mail("From a@example.jp  Mon Jan  1 10:00:00 2024", "", "one",
              "first\n>From the quoted line\n\n") +
             Mail("From b@example.jp  Tue Jan  2 10:00:00 2024", "", "two", "second\n"),
         {"@message one |  | ", "first", ">From the quoted line", "@message two |  | ",
          "second"}},

        {"a body line beginning \"From \" after an empty line, without a header after it",
         Mail("From a@example.jp", "", "one", "first\n\nFrom me to you\nwith love\n\n") +
             Mail("From b@example.jp", "", "two", "second\n"),
         {"@message one |  | ", "first", "", "From me to you", "with love",
          "@message two |  | ", "second"}},

        {"mboxcl2: Content-Length passes over unquoted separators in the body",
         Mail("From a@example.jp Mon Jan  1 10:00:00 2024",
              "Content-Length: " + std::to_string(mboxcl2Body.size()) + "\n", "one",
              mboxcl2Body) +
             "\n" +
             Mail("From b@example.jp Mon Jan  1 11:00:00 2024", "Content-Length: 7\n", "two",
                  "second\n"),
         {"@message one |  | ", "first line", "", "From bob Mon Jan  1 10:00:00 2024",
          "Subject: quoted, not a message", "", "last line", "@message two |  | ",
          "second"}},

        {"a Content-Length that points elsewhere is not trusted",
         Mail("From a@example.jp Mon Jan  1 10:00:00 2024", "Content-Length: 3\n", "one",
              "first\n\n") +
             Mail("From b@example.jp Mon Jan  1 11:00:00 2024", "Content-Length: 99\n", "two",
                  "second\n"),
         {"@message one |  | ", "first", "@message two |  | ", "second"}},

        {"CR LF line ends throughout",
         WithCrLf(Mail("From - ", mozilla, "one", "first\n\n") +
                  Mail("From - ", mozilla, "two", "second\n")),
         {"@message one |  | ", "first", "@message two |  | ", "second"}},

        {"a UTF-8 byte order mark before the first separator",
         "\xEF\xBB\xBF" + Mail("From a@example.jp", "From: A <a@example.jp>\n", "one",
                               "first\n\n") +
             Mail("From b@example.jp", "", "two", "second\n"),
         {"@message one | A | ", "first", "@message two |  | ", "second"}},

        {"a UTF-8 byte order mark before a saved message's headers",
         "\xEF\xBB\xBF" "From: A <a@example.jp>\nSubject: one\n\nfirst\n",
         {"@message one | A | ", "first"}},

        {"text before the first separator is shown, with a notice",
         "Archive of the reading circle\nexported in 2024\n\n" +
             Mail("From a@example.jp", "", "one", "first\n"),
         {"@message  |  | ", "@notice [最初の区切り行より前にあったテキスト]",
          "Archive of the reading circle", "exported in 2024", "@message one |  | ",
          "first"}},

        {"empty lines before the first separator are no text",
         "\n\n" + Mail("From a@example.jp", "", "one", "first\n"),
         {"@message one |  | ", "first"}},

        {"a dated separator without headers after it: its text, with a notice",
         Mail("From a@example.jp", "", "one", "first\n\n") +
             "From b@example.jp Mon Jan  1 11:00:00 2024\nno header here\n",
         {"@message one |  | ", "first", "@message  |  | ",
          "@notice [区切り行の後にヘッダーがありません]", "no header here"}},

        {"a note that begins \"From \" is no archive",
         "From the desk of the secretary\nSee you on Monday.\n",
         {"@message  |  | ", "From the desk of the secretary", "See you on Monday."}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets its own file, archive0.mbox, archive1.mbox and so on, so no case reads
        // bytes written by another.
        const std::string path = dir / ("archive" + std::to_string(number++) + ".mbox");
        testing::WriteBytes(path, c.mbox);
        // No case has a Date: header field, and both orders are expected to give the messages as
        // the archive holds them.
        for (engine::MessageOrder order : {engine::MessageOrder::Archive,
                                           engine::MessageOrder::Date}) {
            engine::TextOptions options = MailOptions();
            options.order = order;
            // A fresh FileTextSources is made for each read, so nothing one read has learnt of the
            // file carries into the next.
            FileTextSources sources;
            EXPECT_EQ(testing::ReadMail(sources, {path}, options), c.items);
        }
        FileTextSources sources;
        std::int64_t count = 0;
        int error = 0;
        std::size_t failed = 0;
        // CountMessages reports through its out-parameters. A false return ends the whole test
        // here, skipping any remaining cases.
        ASSERT_TRUE(sources.CountMessages({path}, MailOptions(), count, error, failed));
        // The expected count is the number of "@message" headings. In the case with text before
        // the first separator, the items hold two headings, so the count must be 2: that leading
        // text counts as a message.
        EXPECT_EQ(count, std::count_if(c.items.begin(), c.items.end(), [](const std::string& item) {
                      return item.starts_with("@message");
                  }));
    }
}

} // namespace
} // namespace quorvane::sources

namespace quorvane::sources {
namespace {

// first.mbox holds one, two, one again and other, and second.mbox holds two and one. The item
// other shares one's Message-ID but not its content, so it is kept. The exact repeats are the
// second one in first.mbox plus both messages of second.mbox, which is the 3 the warning gives.
TEST(MboxForms, ExactRepeatsAreGivenOnceAndTold) {
    const std::string one = "From a@example.jp\nMessage-ID: <1@example.jp>\nSubject: one\n\nfirst\n";
    const std::string other =
        "From a@example.jp\nMessage-ID: <1@example.jp>\nSubject: other\n\nsame id\n";
    const std::string two = "From b@example.jp\nMessage-ID: <2@example.jp>\nSubject: two\n\nsecond\n";
    testing::TempFolder dir;
    const std::string first = dir / "first.mbox";
    const std::string second = dir / "second.mbox";
    // The "\n" between messages makes the empty line that comes before each following separator.
    testing::WriteBytes(first, one + "\n" + two + "\n" + one + "\n" + other);
    testing::WriteBytes(second, two + "\n" + one);
    const Items expected = {"@message one |  | ",   "first",  "@message two |  | ",
                            "second",              "@message other |  | ", "same id",
                            "@warning Message-ID も内容も同じメッセージ 3 通は、一度だけ表示しました"};
    // One and four decode threads must give the same items in the same order, the warning
    // included.
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        engine::TextOptions options = MailOptions();
        options.decodeThreads = threads;
        FileTextSources sources;
        EXPECT_EQ(testing::ReadMail(sources, {first, second}, options), expected);
    }
}

} // namespace
} // namespace quorvane::sources
