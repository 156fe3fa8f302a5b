// The parts of a message as a reader needs them: reports shown, pictures known, bytes exact.

#include "sources/file_text_sources.h"
#include "tests/sources/mail_reading.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::sources {
namespace {

using testing::Items;

// Mail on, a UTF-8 page and attachmentContents set; AttachmentBytes opens with these same options
// before it calls ReadAttachment.
engine::TextOptions MailOptions() {
    engine::TextOptions options;
    options.mail = true;
    options.page = engine::PageEncoding::Utf8;
    options.attachmentContents = true;
    return options;
}

// A multipart/mixed message of subject "m" with `parts` (each its header lines, an empty line
// and its body), joined by the boundary "b".
std::string Multipart(const std::vector<std::string>& parts, std::string_view type = "mixed") {
    // The boundary is quoted in the header but written bare in the delimiter lines; each part is
    // appended right after its "--b" line, so it must hold its header lines, an empty line and a
    // body that ends in a newline.
    std::string mail = "Subject: m\nContent-Type: multipart/" + std::string(type) +
                       "; boundary=\"b\"\n\n";
    for (const std::string& part : parts)
        mail += "--b\n" + part;
    // The closing delimiter is always added, so with no parts the message is its header, an empty
    // line and "--b--" alone.
    return mail + "--b--\n";
}

// The report rows pass their own multipart type; their expected items show report bodies read as
// text lines, with the empty line inside the delivery status kept as an empty item.
TEST(MailParts, EveryPartIsShownAsAReaderNeedsIt) {
    // Worked size: 32 base64 characters make 24 bytes, less 2 for the "==" padding, giving the 22
    // every JPEG row expects.
    const std::string jpeg64 = "/9j/4AAQSkZJRgABAQAAAQABAAD/2Q==\n"; // 22 bytes of a JPEG
    // Likewise 24 characters make 18 bytes, less 2 for padding: 16, the size the PNG row expects.
    const std::string png64 = "iVBORw0KGgoAAAANSUhEUg==\n";         // 16 bytes of a PNG
    // Sizes leave out the line end before the next delimiter: "BEGIN:VCALENDAR\n" is 16 bytes but
    // the calendar attachment is listed as 15, and each "%PDF\n" as 4.
    const struct {
        const char* why;
        std::string mail;
        Items items;
    } cases[] = {
        {"a bounce: the delivery status and the returned headers are shown where they stand",
         Multipart({"Content-Type: text/plain\n\nYour mail could not be delivered.\n",
                    "Content-Type: message/delivery-status\n\nReporting-MTA: dns; mx.example.jp\n\n"
                    "Action: failed\nStatus: 5.1.1\nDiagnostic-Code: smtp; 550 no such user\n",
                    "Content-Type: text/rfc822-headers\n\nSubject: hello\n"},
                   "report; report-type=delivery-status"),
         {"@message m |  | ", "Your mail could not be delivered.", "Reporting-MTA: dns; mx.example.jp",
          "", "Action: failed", "Status: 5.1.1", "Diagnostic-Code: smtp; 550 no such user",
          "Subject: hello"}},

        {"other reports, and a global one in UTF-8",
         Multipart({"Content-Type: message/disposition-notification\n\nDisposition: displayed\n",
                    "Content-Type: message/feedback-report\n\nFeedback-Type: abuse\n",
                    "Content-Type: message/global-delivery-status\n\n"
                    "Final-Recipient: rfc822; 山田@example.jp\n"}),
         {"@message m |  | ", "Disposition: displayed", "Feedback-Type: abuse",
          "Final-Recipient: rfc822; 山田@example.jp"}},

        {"a text part attached by its disposition stays an attachment",
         Multipart({"Content-Type: text/plain\n\nbody\n",
                    "Content-Type: text/calendar\nContent-Disposition: attachment; "
                    "filename=\"invite.ics\"\n\nBEGIN:VCALENDAR\n"}),
         {"@message m |  | ", "body", "@attachment invite.ics (text/calendar, 15)"}},

        {"text/enriched as its text; beside plain text it is no attachment",
         Multipart({"Content-Type: text/enriched\n\n<bold>Hello</bold>\nthere\n\n<<b> "
                    "<param>x</param>end\n"}) +
             "\n",
         {"@message m |  | ", "Hello there", "<b> end"}},

        {"an enriched alternative beside the plain one",
         Multipart({"Content-Type: text/plain\n\nplain\n",
                    "Content-Type: text/enriched\n\n<bold>rich</bold>\n"},
                   "alternative"),
         {"@message m |  | ", "plain"}},

        {"pictures known by their bytes, whatever their label",
         Multipart({"Content-Type: image/jpg; name=\"a.jpg\"\nContent-Transfer-Encoding: base64\n\n" +
                        jpeg64,
                    "Content-Type: application/octet-stream; name=\"x.jpg\"\n"
                    "Content-Transfer-Encoding: base64\n\n" +
                        jpeg64,
                    "Content-Type: application/octet-stream\nContent-Transfer-Encoding: "
                    "base64\n\n" +
                        png64,
                    "Content-Type: application/octet-stream; name=\"photo\"\n"
                    "Content-Transfer-Encoding: base64\n\n" +
                        jpeg64}),
         {"@message m |  | ", "@attachment a.jpg (image/jpeg, 22)",
          "@attachment x.jpg (image/jpeg, 22)", "@attachment  (image/png, 16)",
          "@attachment photo (image/jpeg, 22)"}},

        {"a part whose type cannot be read keeps its name",
         Multipart({"Content-Type: application; name=\"report.pdf\"\n"
                    "Content-Disposition: attachment\n\n%PDF\n",
                    "Content-Type: /; name*=utf-8''%E6%97%A5.pdf\n"
                    "Content-Disposition: attachment\n\n%PDF\n"}),
         {"@message m |  | ", "@attachment report.pdf (application/octet-stream, 4)",
          "@attachment 日.pdf (application/octet-stream, 4)"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        // The trace names the row for any failure of the shared EXPECT_EQ.
        SCOPED_TRACE(c.why);
        const std::string path = dir / ("mail" + std::to_string(number++) + ".eml");
        testing::WriteBytes(path, c.mail);
        FileTextSources sources;
        EXPECT_EQ(testing::ReadMail(sources, {path}, MailOptions()), c.items);
    }
}

// The bytes of every attachment of the mail at `path`, in order.
std::vector<std::string> AttachmentBytes(const std::string& path) {
    // Opens the mail itself rather than through ReadMail, because saving calls ReadAttachment on
    // the live source while it stands on an Attachment item.
    FileTextSources sources;
    int error = 0;
    std::size_t failed = 0;
    auto source = sources.OpenMail({path}, MailOptions(), error, failed);
    std::vector<std::string> saved;
    std::string_view line;
    // If OpenMail gives no source the loop never runs, and the empty result fails the caller's
    // comparison.
    while (source && source->Next(line)) {
        if (source->Item() != engine::TextItem::Attachment)
            continue;
        // The slot is made before reading, so `saved` holds one entry per attachment, in order,
        // even when no bytes arrive.
        std::string& bytes = saved.emplace_back();
        // The callback appends each piece and returns true for every one; the whole read must
        // report success.
        EXPECT_TRUE(source->ReadAttachment([&](std::string_view piece) {
            bytes += piece;
            return true;
        }));
        // The saved length must equal the size the Attachment item reports, so the listed size and
        // the saved bytes agree.
        EXPECT_EQ(bytes.size(), source->Attachment()->size);
    }
    return saved;
}

// Rows check where a part's bytes end with CR LF line ends, a closing delimiter ending in LF
// alone, or no closing delimiter at all.
TEST(MailParts, AttachmentsAreSavedExactly) {
    // Worked example, first row: "eighteen bytes" is 14 bytes, CR LF adds 2 and "ab" 2, giving 18;
    // the CR LF before "--b--" goes with the delimiter.
    const struct {
        const char* why;
        std::string mail;
        // In the third row "ab\r\n\r\n" keeps one CR LF, the empty line before the next separator
        // going with the separator; in the last, "x\r\r\n" keeps its own CR.
        std::vector<std::string> bytes;
    } cases[] = {
        {"a 7bit last part of a CR LF mail: the line end before the boundary is the boundary's",
         "Subject: m\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
         "Content-Type: text/plain\r\n\r\nbody\r\n--b\r\nContent-Type: application/x-data\r\n"
         "Content-Disposition: attachment; filename=\"a.dat\"\r\n\r\n"
         "eighteen bytes\r\nab\r\n--b--",
         {"eighteen bytes\r\nab"}},
        {"the same, the closing boundary ending in LF alone",
         "Subject: m\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
         "Content-Type: application/x-data\r\n\r\nab\r\n--b--\n",
         {"ab"}},
        {"no closing boundary: the empty line before the next separator is the separator's",
         "From a@example.jp\r\nSubject: m\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
         "--b\r\nContent-Type: application/x-data\r\n\r\nab\r\n\r\n"
         "From a@example.jp\r\nSubject: n\r\nContent-Type: application/x-data\r\n\r\ncd\r\n",
         {"ab\r\n", "cd\r\n"}},
        {"a CR of the part's own before the line end stays",
         "Subject: m\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
         "Content-Type: application/x-data\r\n\r\nx\r\r\n--b--\r\n",
         {"x\r"}},
    };
    testing::TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir / ("mail" + std::to_string(number++) + ".eml");
        testing::WriteBytes(path, c.mail);
        EXPECT_EQ(AttachmentBytes(path), c.bytes);
    }
}

} // namespace
} // namespace quorvane::sources
