// Mail mode: attachments saved beside the pages under safe names, linked, images shown, and
// written whole or not at all.

#include "archive/attachment_names.h"
#include "engine/files/output_folder.h"
#include "engine/files/pending_pages.h"
#include "tests/engine/page_rows.h"
#include "tests/engine/scripted_mail.h"
#include "tests/support/child_process.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Each case passes 2 as the number used when no usable name is left, which is why "" and "..."
// become 添付2. The long cases show the 200-byte cap: 296 'a' plus ".pdf" keeps 196 'a' plus ".pdf",
// exactly 200 bytes.
TEST(AttachmentNames, SavedNamesAreSafeShortAndNeverPagesABrowserWouldOpen) {
    // 100 three-byte characters, 300 bytes, then ".png"; the expected name keeps 195 bytes, 65
    // whole characters, because one more byte would split a character.
    const std::string kana300 = [] {
        std::string name;
        for (int i = 0; i < 100; ++i)
            name += "写";
        return name + ".png";
    }();
    // Builds `count` copies of `text`, used to make names of multibyte characters.
    auto times = [](std::string_view text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += text;
        return out;
    };
    const std::string kanji = "写", emoji = "\U0001F600";
    const struct {
        std::string name;
        std::string type;
        std::string saved;
    } cases[] = {
        {"photo.jpg", "image/jpeg", "photo.jpg"},
        {"../x", "", "_x"},
        {".bashrc", "text/plain", "bashrc"},
        {"a/b", "", "a_b"},
        {"a\\b", "", "a_b"},
        {"tab\there\n.txt", "text/plain", "tab_here_.txt"},
        {"\x1B[2J\x7F\xC2\x85.pdf", "", "_[2J__.pdf"},
        {"\xE2\x80\xAEgpj.exe", "", "_gpj.exe"},
        {"  spaced  ", "", "spaced"},
        {"a\xFF.txt", "", "a\xEF\xBF\xBD.txt"},
        {"", "image/png", "添付2.png"},
        {"...", "", "添付2"},
        {"page.html", "application/octet-stream", "page.html.txt"},
        {"logo.svg", "image/svg+xml", "logo.svg.txt"},
        {"SCRIPT.JS", "", "SCRIPT.JS.txt"},
        {"x.jpg", "text/html", "x.jpg.txt"},
        {"feed", "application/rss+xml", "feed.txt"},
        {"", "text/html", "添付2.html.txt"},
        {"x.htm", "", "x.htm.txt"},
        {"x.HTML", "application/octet-stream", "x.HTML.txt"},
        {"x.xHtml", "", "x.xHtml.txt"},
        {"x.SVG", "", "x.SVG.txt"},
        {"x.js", "application/octet-stream", "x.js.txt"},
        {"x.eml", "", "x.eml.txt"},
        {"x.EML", "application/octet-stream", "x.EML.txt"},
        {"", "message/rfc822", "添付2.eml.txt"},
        {"forwarded", "message/rfc822", "forwarded.txt"},
        {std::string(296, 'a') + ".pdf", "", std::string(196, 'a') + ".pdf"},
        {kana300, "image/png", kana300.substr(0, 195) + ".png"},
        // The limit falls on the third byte of a three-byte character, and on the fourth and
        // the second byte of a four-byte one.
        {"ab" + times(kanji, 100) + ".png", "", "ab" + times(kanji, 64) + ".png"},
        {"a" + times(emoji, 60) + ".png", "", "a" + times(emoji, 48) + ".png"},
        {"abc" + times(emoji, 60) + ".png", "", "abc" + times(emoji, 48) + ".png"},
        {std::string(300, 'b') + ".html", "text/html", std::string(191, 'b') + ".html.txt"},
        {std::string(300, 'c') + "." + std::string(40, 'x'), "", std::string(200, 'c')},
    };
    for (const auto& c : cases) {
        // Long names are cut to 60 bytes in the trace so that failure messages stay readable.
        SCOPED_TRACE(c.name.size() > 60 ? c.name.substr(0, 60) + "…" : c.name);
        std::string saved = archive::SafeAttachmentName(c.name, c.type, 2);
        EXPECT_EQ(saved, c.saved);
        // Every result, whatever the case, must fit the limit exported beside the function.
        EXPECT_LE(saved.size(), archive::kSavedNameLimit);
    }
    // The number goes before the extension, not after it.
    EXPECT_EQ(archive::NumberedName("photo.jpg", 2), "photo-2.jpg");
    // The stem gives up three bytes for "-12", so 193 + 3 + 4 = 200 stays within the cap.
    EXPECT_EQ(archive::NumberedName(std::string(196, 'a') + ".pdf", 12),
              std::string(193, 'a') + "-12.pdf");
}

// The cases show the extension deciding as well as the type: "a.PNG" sent as octet-stream is still
// shown, while "a.jpg" sent as text/plain is not shown. Names with page extensions or no known
// extension leave the choice to the contents.
TEST(AttachmentNames, TypesDecideWhatIsTextWhatIsShownAndWhatIsLeftToTheContents) {
    const struct {
        std::string name;
        std::string type;
        bool opensAsPage;
        bool image;
        bool leftToContents;
    } cases[] = {
        {"a.png", "image/png", false, true, false},
        {"a.PNG", "application/octet-stream", false, true, false},
        {"a.webp", "", false, true, false},
        {"a.gif", "image/gif", false, true, false},
        {"a.jpg", "text/plain", false, false, false},
        {"a.bmp", "image/bmp", false, false, false},
        {"a.svg", "image/svg+xml", true, false, true},
        {"a.xhtml", "application/xhtml+xml", true, false, true},
        {"a.mht", "", true, false, true},
        {"a.docx", "application/octet-stream", false, false, false},
        {"readme", "text/plain", false, false, true},
        {"a.dat", "", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.type);
        EXPECT_EQ(archive::OpensAsPage(c.name, c.type), c.opensAsPage);
        EXPECT_EQ(archive::IsShownImage(c.name, c.type), c.image);
        EXPECT_EQ(archive::TypeLeftToContents(c.name), c.leftToContents);
    }
    // A UTF-8 byte-order mark and leading blanks are skipped before the "<" is looked for.
    EXPECT_TRUE(archive::BeginsLikeMarkup("\xEF\xBB\xBF \r\n\t<html>"));
    // The length 6 is given because the UTF-16LE sample holds NUL bytes that would end a C string;
    // "<" followed by a zero byte counts as markup.
    EXPECT_TRUE(archive::BeginsLikeMarkup(std::string("\xFF\xFE<\0h\0", 6)));
    // Binary data that does not start with "<" is not markup, and neither is text made only of
    // blanks.
    EXPECT_FALSE(archive::BeginsLikeMarkup("PK\x03\x04"));
    EXPECT_FALSE(archive::BeginsLikeMarkup("   "));
}

TEST(AttachmentNames, SizesAndLinksReadAlikeInEitherPageEncoding) {
    // Thousands are grouped with commas, and the unit is the same at every size.
    EXPECT_EQ(archive::FormatAttachmentSize(0), "0 バイト");
    EXPECT_EQ(archive::FormatAttachmentSize(999), "999 バイト");
    EXPECT_EQ(archive::FormatAttachmentSize(1234), "1,234 バイト");
    EXPECT_EQ(archive::FormatAttachmentSize(1234567), "1,234,567 バイト");
    // Each path part is percent-encoded byte by byte in UTF-8, so the space becomes %20 and each
    // kanji three escapes. The joining slashes stay as they are.
    EXPECT_EQ(archive::AttachmentHref("log-files", 3, "写真 1.jpg"),
              "log-files/3/%E5%86%99%E7%9C%9F%201.jpg");
    // "&", '"' and "#" are escaped in the folder and the file name alike, so neither can end the
    // attribute or start a fragment; "-" and "." stay.
    EXPECT_EQ(archive::AttachmentHref("a b&-files", 1, "x\"y#.txt"), "a%20b%26-files/1/x%22y%23.txt");
}

// The expected page line for a saved attachment: the link points at the saved name, and the text
// shows the name the mail gave.
std::string AttachmentLine(const std::string& href, const std::string& name,
                           const std::string& details) {
    return "[添付] <A HREF=\"" + href + "\">" + name + "</A> " + details;
}

// The expected line for an image shown below the message text.
std::string ImageLine(const std::string& src, const std::string& alt) {
    return "<P><IMG SRC=\"" + src + "\" ALT=\"" + alt +
           "\" STYLE=\"max-width: 100%; height: auto\"></P>";
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits together with the setuid, setgid and sticky bits, so the checks
    // see every mode bit the run may have left.
    return info.st_mode & 07777;
}

// The names in `folder`, hidden ones too.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // A folder that was never made gives an empty list rather than an error.
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    // Sorted, so comparisons do not depend on the order the directory returns.
    std::sort(names.begin(), names.end());
    return names;
}

class AttachmentsTest : public MailTest {
protected:
    // Each test starts with AutoSepCheck set; the numbering test clears it again.
    AttachmentsTest() { settings.AutoSepCheck = true; }
};

TEST_F(AttachmentsTest, AttachmentsAreSavedUnderSafeNamesLinkedAndImagesShown) {
    const std::string big(1000, 'z');
    const std::string script = "  <script>alert(1)</script>";
    // Two messages, so their files go to folders 1 and 2. The second photo.jpg collides with the
    // first, and the unnamed part is numbered 5, matching its place as the fifth attachment.
    settings.FileName =
        Mail("list.mbox", {Message("with files"), BodyLine("body"),
                           Attachment("photo.jpg", "image/jpeg", "JPEGDATA"),
                           Attachment("../x", "application/octet-stream", big),
                           Attachment("photo.jpg", "image/jpeg", "OTHER"),
                           Attachment("page.html", "text/html", "<html>"),
                           Attachment("", "application/octet-stream", script),
                           Message("second"), Attachment(".bashrc", "text/plain", "")});
    // A file of a former run is replaced, its execute bits gone.
    fs::create_directories(dir.path() / "out-files" / "1");
    // The old file's contents and 0755 mode must both be gone after the run.
    WriteBytes(dir / "out-files/1/photo.jpg", "old");
    ::chmod((dir / "out-files/1/photo.jpg").c_str(), 0755);
    engine::RunResult result = RunMail();
    ASSERT_EQ(result.outcome, engine::RunOutcome::Succeeded);

    EXPECT_EQ(NamesIn(dir.path() / "out-files"), (std::vector<std::string>{"1", "2"}));
    // Each saved name has been made safe: "../x" cannot leave the folder, "page.html" gets ".txt",
    // and the unnamed part whose contents begin like markup after its blanks gets ".txt" as well.
    EXPECT_EQ(NamesIn(dir.path() / "out-files" / "1"),
              (std::vector<std::string>{"_x", "page.html.txt", "photo-2.jpg", "photo.jpg",
                                        "添付5.txt"}));
    EXPECT_EQ(NamesIn(dir.path() / "out-files" / "2"), std::vector<std::string>{"bashrc"});
    EXPECT_EQ(ReadBytes(dir / "out-files/1/photo.jpg"), "JPEGDATA");
    EXPECT_EQ(ReadBytes(dir / "out-files/1/_x"), big);
    EXPECT_EQ(ReadBytes(dir / "out-files/1/photo-2.jpg"), "OTHER");
    // Only the name is changed; the script text is saved byte for byte.
    EXPECT_EQ(ReadBytes(dir / "out-files/1/添付5.txt"), script);
    // Saved files carry no execute bit for anyone, including the replaced file that had 0755.
    for (const char* name : {"out-files/1/photo.jpg", "out-files/1/_x", "out-files/2/bashrc"})
        EXPECT_EQ(ModeOf(dir / name) & 0111, 0u) << name;
    // The list holds only the pages written; the saved attachments do not count.
    EXPECT_EQ(result.OutFileList.size(), 3u) << "saved files are not pages";

    // Link texts keep the mail's names ("../x", "page.html") while the hrefs use the saved ones.
    // The sizes are 8, 1,000 and 27 bytes, the last being two blanks and 25 characters of script.
    // Images follow the text block, one per shown image, in mail order.
    EXPECT_EQ(Page("Chil0000.htm"),
              Concat({MailHead("with files - Log"),
                      {"<PRE>", "<B>Subject:</B> with files", "", "body",
                     AttachmentLine("out-files/1/photo.jpg", "photo.jpg", "(image/jpeg, 8 バイト)"),
                     AttachmentLine("out-files/1/_x", "../x",
                                    "(application/octet-stream, 1,000 バイト)"),
                     AttachmentLine("out-files/1/photo-2.jpg", "photo.jpg",
                                    "(image/jpeg, 5 バイト)"),
                     AttachmentLine("out-files/1/page.html.txt", "page.html",
                                    "(text/html, 6 バイト)"),
                     AttachmentLine("out-files/1/%E6%B7%BB%E4%BB%985.txt", "添付5.txt",
                                    "(application/octet-stream, 27 バイト)"),
                     "</PRE>", ImageLine("out-files/1/photo.jpg", "photo.jpg"),
                     ImageLine("out-files/1/photo-2.jpg", "photo.jpg")},
                      kPageEnd}));
    // The link text keeps the leading dot that the saved name dropped, and an empty file reads as
    // 0 バイト.
    EXPECT_TRUE(Holds(Page("Chil0001.htm"), AttachmentLine("out-files/2/bashrc", ".bashrc",
                                                            "(text/plain, 0 バイト)")));
}

TEST_F(AttachmentsTest, AShownImageIsNamedInItsAltTextWithEachMarkEscapedOnce) {
    const struct {
        const char* why;
        std::string name;
        engine::PageEncoding page;
        std::string alt;
    } cases[] = {
        {"quotes stay inside the attribute, \"&\" is escaped once", "a&b \"q\".png",
         engine::PageEncoding::ShiftJis, "a&amp;b &quot;q&quot;.png"},
        {"angle brackets", "<b>&amp;.png", engine::PageEncoding::Utf8, "&lt;b&gt;&amp;amp;.png"},
        {"a character code page 932 lacks is a reference, not escaped again", "☃&.png",
         engine::PageEncoding::ShiftJis, "&#9731;&amp;.png"},
        {"UTF-8 pages hold it as it is", "☃&.png", engine::PageEncoding::Utf8, "☃&amp;.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        settings.PageCode = c.page;
        settings.FileName = Mail("a.mbox", {Message("m"), Attachment(c.name, "image/png", "P")});
        host.answers = {true};
        ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
        const Lines page = Page("Chil0000.htm");
        // The image line is found by its fixed start, since its position in the page does not
        // matter here.
        const auto image = std::find_if(page.begin(), page.end(), [](const std::string& line) {
            return line.starts_with("<P><IMG ");
        });
        ASSERT_NE(image, page.end());
        // Compares from " ALT=" on, so the SRC path does not affect the result.
        EXPECT_EQ(image->substr(image->find(" ALT=")), " ALT=\"" + c.alt +
                  "\" STYLE=\"max-width: 100%; height: auto\"></P>");
    }
}

// The expected lines show that nothing is linked or shown: only text lines appear, and no folder
// is made.
TEST_F(AttachmentsTest, WithoutSavingAnAttachmentIsALineOfTextAndNothingIsWritten) {
    settings.SaveAttachments = false;
    settings.FileName = Mail("a.mbox", {Message("m"), Attachment("a<b>&amp.png", "image/png", "P"),
                                        Attachment("", "application/pdf", "%PDF")});
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    // A name shows as the mail gives it: "&" escaped as in every mail text.
    EXPECT_EQ(Between("Chil0000.htm", "<PRE>", "</PRE>"),
              (Lines{"<PRE>", "<B>Subject:</B> m", "",
                     "[添付] a&ltb&gt&amp;amp.png (image/png, 1 バイト)",
                     "[添付] (application/pdf, 4 バイト)", "</PRE>"}));
    EXPECT_FALSE(fs::exists(dir.path() / "out-files"));
}

// Two input files, each getting its own "-files" folder named after the file. The message numbers
// run on across them, so the third message overall, the second in b.mbox, uses folder 3.
TEST_F(AttachmentsTest, MessagesAreNumberedThroughTheRunBesideTheirIndexPage) {
    settings.AutoSepCheck = false;
    settings.FileAddCheck = false;
    settings.FileList = {Mail("a.eml", {Message("1"), Attachment("x.txt", "text/plain", "x")}),
                         Mail("b.mbox", {Message("2"), Message("3"),
                                         Attachment("y.txt", "text/plain", "y")})};
    ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(ReadBytes(dir / "a-files/1/x.txt"), "x");
    EXPECT_EQ(ReadBytes(dir / "b-files/3/y.txt"), "y");
    EXPECT_TRUE(Holds(Page("b.htm"), AttachmentLine("b-files/3/y.txt", "y.txt",
                                                     "(text/plain, 1 バイト)")));
    // A message without attachments gets no folder.
    EXPECT_FALSE(fs::exists(dir.path() / "b-files" / "2"));
}

// Saved files whose writes fail as on a full disk; pages are written as ever.
class FullDiskForSavedFiles : public engine::PageFiles {
public:
    // Page files pass straight through; only saved attachment files are made to fail.
    std::unique_ptr<engine::PageOutput> Open(const std::string& path, bool fresh,
                                             int& error) override {
        return real_->Open(path, fresh, error);
    }
    int MakeFolder(const std::string& path) override { return real_->MakeFolder(path); }
    std::unique_ptr<engine::PageOutput> OpenSaved(const std::string& path, int& error) override {
        auto file = real_->OpenSaved(path, error);
        // When the real open fails, the null result and its error are passed on unwrapped.
        return file ? std::make_unique<Full>(std::move(file)) : nullptr;
    }

private:
    class Full : public engine::PageOutput {
    public:
        explicit Full(std::unique_ptr<engine::PageOutput> real) : real_(std::move(real)) {}
        // Every write reports ENOSPC and writes nothing, while Publish and Discard still reach the
        // real file, so the run's own cleanup is what gets tested.
        int Write(const char*, std::size_t) override { return ENOSPC; }
        int Publish() override { return real_->Publish(); }
        void Discard() override { real_->Discard(); }

    private:
        std::unique_ptr<engine::PageOutput> real_;
    };
    std::unique_ptr<engine::PageFiles> real_ = engine::NewRealPageFiles();
};

TEST_F(AttachmentsTest, AnAttachmentThatCannotBeReadOrWrittenFailsTheRunAndLeavesNothing) {
    FullDiskForSavedFiles fullDisk;
    const struct {
        const char* why;
        std::function<void()> arrange;
        std::string named; // what the report names
        std::string reason;
    } cases[] = {
        {"a read error", [&] { sources.mails[settings.FileName][1].readError = EIO; },
         "list.mbox", "Input/output error"},
        {"a full disk", [&] { environment.files = &fullDisk; }, "out-files/1/a.bin",
         "No space left on device"},
        {"a file where the folder goes", [&] { WriteBytes(dir / "out-files", "mine"); },
         "out-files", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts with no folder and the real files, so one case cannot leave state for
        // the next.
        fs::remove_all(dir.path() / "out-files");
        environment.files = nullptr;
        settings.FileName =
            Mail("list.mbox", {Message("m"), Attachment("a.bin", "", std::string(500, 'a'))});
        c.arrange();
        // A fresh host, so the error count belongs to this case only.
        host = RecordingHost();
        EXPECT_EQ(RunMail().outcome, engine::RunOutcome::Failed);
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_NE(host.errors[0].find(c.named), std::string::npos) << host.errors[0];
        EXPECT_NE(host.errors[0].find(c.reason), std::string::npos) << host.errors[0];
        // Whether the folder exists depends on the case; if it does, it must hold no part of the
        // file.
        if (fs::is_directory(dir.path() / "out-files")) {
            EXPECT_TRUE(NamesIn(dir.path() / "out-files" / "1").empty());
        }
        // The index page is not written either, so a failed run leaves no page pointing at missing
        // files.
        EXPECT_FALSE(fs::exists(dir.path() / "out.htm"));
    }
}

// Real files, but the process ends in the middle of a saved file: killed, or, when
// `tidyFirst`, after removing the pending files as the handler of SIGINT and SIGTERM does.
class DyingWhileSaving : public engine::PageFiles {
public:
    explicit DyingWhileSaving(bool tidyFirst) : tidyFirst_(tidyFirst) {}
    std::unique_ptr<engine::PageOutput> Open(const std::string& path, bool fresh,
                                             int& error) override {
        return real_->Open(path, fresh, error);
    }
    int MakeFolder(const std::string& path) override { return real_->MakeFolder(path); }
    std::unique_ptr<engine::PageOutput> OpenSaved(const std::string& path, int& error) override {
        auto file = real_->OpenSaved(path, error);
        return file ? std::make_unique<Dying>(std::move(file), tidyFirst_) : nullptr;
    }

private:
    class Dying : public engine::PageOutput {
    public:
        Dying(std::unique_ptr<engine::PageOutput> real, bool tidyFirst)
            : real_(std::move(real)), tidyFirst_(tidyFirst) {}
        // The first write reaches the real file, so a partly written file exists. Any later write
        // ends the process with SIGKILL, which cannot be caught, so the run cleans up nothing
        // itself; with `tidyFirst` the pending files are removed first.
        int Write(const char* data, std::size_t size) override {
            if (written_ > 0) {
                if (tidyFirst_)
                    engine::pending_pages::RemoveAll();
                std::raise(SIGKILL);
            }
            written_ += size;
            return real_->Write(data, size);
        }
        int Publish() override { return real_->Publish(); }
        void Discard() override { real_->Discard(); }

    private:
        std::unique_ptr<engine::PageOutput> real_;
        bool tidyFirst_;
        std::size_t written_ = 0;
    };
    bool tidyFirst_;
    std::unique_ptr<engine::PageFiles> real_ = engine::NewRealPageFiles();
};

TEST_F(AttachmentsTest, AnInterruptedRunLeavesNoPartOfAFileInSightAndTheNextRunClearsUp) {
    settings.FileName = Mail(
        "list.mbox", {Message("m"), Attachment("a.pdf", "application/pdf", std::string(500, 'a'))});
    const fs::path folder = dir.path() / "out-files" / "1";
    for (bool tidyFirst : {false, true}) {
        SCOPED_TRACE(tidyFirst ? "interrupted" : "killed");
        fs::remove_all(dir.path() / "out-files");
        // The run dies in a child process, so the test survives and can inspect the status and
        // what was left on disk.
        int status = RunInChildProcess([&] {
            DyingWhileSaving files(tidyFirst);
            // A copy of the environment, so only the child's run uses the dying files.
            engine::RunEnvironment dying = environment;
            dying.files = &files;
            RecordingHost yes;
            yes.answers = {true};
            (void)engine::RunConversion(settings, yes, dying);
        });
        // The child must have died mid-write, not run to completion.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        std::vector<std::string> left = NamesIn(folder);
        if (tidyFirst) {
            EXPECT_TRUE(left.empty());
        } else {
            // A killed run leaves exactly one file, and it has a temporary name, never "a.pdf".
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(engine::IsTemporaryPageName(left[0])) << left[0];
        }
        // The next run must clear the leftover temporary file and publish the whole file.
        host.answers = {true};
        ASSERT_EQ(RunMail().outcome, engine::RunOutcome::Succeeded);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"a.pdf"});
    }
}

TEST_F(AttachmentsTest, ARunRemovesOnlyTheTemporaryFilesOfRunsThatEnded) {
    // Another run, alive, writing into an attachment folder of this run's output (its own
    // output folder), and one killed there earlier.
    const pid_t alive = ::fork();
    ASSERT_GE(alive, 0);
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    // This child exits at once and is reaped below, so its pid names a run that has ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // Temporary names carry the writer's pid, which is how the run tells live writers from dead
    // ones.
    const std::string live = engine::TemporaryPageName(alive, 1);
    const std::string dead = engine::TemporaryPageName(ended, 1);
    fs::create_directories(dir.path() / "out-files" / "1");
    // Leftovers are placed both in the attachment folder and beside the pages.
    for (const std::string& name : {live, dead}) {
        WriteBytes(dir / ("out-files/1/" + name), "being written");
        WriteBytes(dir / name, "being written");
    }
    settings.FileName = Mail("list.mbox", {Message("m"), Attachment("a.txt", "text/plain", "a")});
    // The outcome is kept and checked only after the live child is killed, so a failing assertion
    // cannot leave that child running.
    const engine::RunOutcome outcome = RunMail().outcome;
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    ASSERT_EQ(outcome, engine::RunOutcome::Succeeded);
    // The live run's file is kept, the dead run's file is removed, and the new attachment is
    // written.
    EXPECT_EQ(NamesIn(dir.path() / "out-files" / "1"), (std::vector<std::string>{live, "a.txt"}));
    EXPECT_TRUE(fs::exists(dir.path() / live));
    EXPECT_FALSE(fs::exists(dir.path() / dead));
}

} // namespace
} // namespace quorvane::testing
