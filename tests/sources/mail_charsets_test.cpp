// Charsets as mail programs label them, raw 8-bit headers and encoded words as readers read them.

#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

using testing::Items;

// Turns on mail reading and sets the page encoding a row asks for; the list of header-block names
// is left as TextOptions has it, since these rows compare only the items.
engine::TextOptions MailOptions(engine::PageEncoding page) {
    engine::TextOptions options;
    options.mail = true;
    options.page = page;
    return options;
}

// Builds a one-part message of subject "s" whose Content-Type names `charset` exactly as passed,
// so a row can pass it quoted, as the cp932 row does; each row built this way expects "@message s
// |  | " followed by `bytes` decoded as one line.
std::string Body(std::string_view charset, std::string_view bytes) {
    return "Subject: s\nContent-Type: text/plain; charset=" + std::string(charset) + "\n\n" +
           std::string(bytes) + "\n";
}

// Rows read for a UTF-8 page unless they set `page`; only the last row sets ShiftJis, and its
// expected line shows the characters that page would show otherwise as the references "&#165;" and
// "&#8254;".
TEST(MailCharsets, LabelsAreReadThroughTheDecodingLibrarysAliases) {
    const struct {
        const char* why;
        std::string mail;
        Items items;
        engine::PageEncoding page = engine::PageEncoding::Utf8;
    } cases[] = {
        {"Outlook's label for Korean", Body("ks_c_5601-1987", "\xC7\xD1\xB1\xB9"),
         {"@message s |  | ", "한국"}},
        {"x-sjis", Body("x-sjis", "\x96\x7B\x95\xB6"), {"@message s |  | ", "本文"}},
        {"windows-31j", Body("windows-31j", "\x96\x7B\x95\xB6"), {"@message s |  | ", "本文"}},
        {"cp932", Body("\"CP932\"", "\x96\x7B\x95\xB6"), {"@message s |  | ", "本文"}},
        {"x-euc-jp", Body("x-euc-jp", "\xCB\xDC\xCA\xB8"), {"@message s |  | ", "本文"}},
        {"utf8", Body("utf8", "Caf\xC3\xA9"), {"@message s |  | ", "Café"}},
        {"latin1", Body("latin1", "Caf\xE9"), {"@message s |  | ", "Café"}},
        {"x-unknown: detected", Body("x-unknown", "\xE6\x97\xA5\xE6\x9C\xAC"),
         {"@message s |  | ", "日本"}},
        {"a byte order mark at the start of a part is dropped",
         Body("utf-8", "\xEF\xBB\xBF" "first"), {"@message s |  | ", "first"}},

        {"a raw Latin-1 subject without any label is no kanji",
         "Subject: Forma\xE7\xE3o\n\nbody\n", {"@message Formação |  | ", "body"}},
        {"a raw subject in the charset of the first text part",
         "Subject: M\xFCnchen \xE0 la carte\nContent-Type: multipart/mixed; boundary=b\n\n"
         "--b\nContent-Type: image/png\n\nx\n--b\nContent-Type: text/plain; charset=iso-8859-1\n"
         "\nbody\n--b--\n",
         {"@message München à la carte |  | ", "@attachment  (image/png, 1)", "body"}},
        {"a raw UTF-8 subject whatever the label",
         "Subject: Caf\xC3\xA9\nContent-Type: text/plain; charset=iso-8859-1\n\nx\n",
         {"@message Café |  | ", "x"}},

        {"encoded words read leniently: missing padding, lower-case letters, blanks inside",
         "Subject: =?NONE?B?VEVTVA=?= =?utf-8?b?5pel?= =?UTF-8?B?5pys 6Kqe?=\n\nbody\n",
         {"@message TEST日本語 |  | ", "body"}},

        {"characters browsers show otherwise in a Shift_JIS page are references",
         Body("utf-8", "\xE4\xBE\xA1\xE6\xA0\xBC \xC2\xA5" "1,000 \xE2\x80\xBE"),
         {"@message s |  | ", "\x89\xBF\x8A\x69 &#165;1,000 &#8254;"},
         engine::PageEncoding::ShiftJis},
    };
    // Every row writes a numbered file of its own in one temporary folder, so no row reads another
    // row's bytes.
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        // All rows share the one EXPECT_EQ below, so the trace adds the row's `why` to any
        // failure.
        SCOPED_TRACE(c.why);
        const std::string path = dir / ("mail" + std::to_string(number++) + ".eml");
        testing::WriteBytes(path, c.mail);
        // Each row opens through a FileTextSources of its own.
        FileTextSources sources;
        EXPECT_EQ(testing::ReadMail(sources, {path}, MailOptions(c.page)), c.items);
    }
}

} // namespace
} // namespace quorvane::sources
