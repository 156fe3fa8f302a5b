// Whole runs that read their texts through FileTextSources, as the window and the batch
// converter do.

#include "archive/archive_layout.h"
#include "engine/interfaces/text_source.h"
#include "sources/file_text_sources.h"
#include "tests/engine/page_rows.h"

#include <iconv.h>

namespace quorvane::testing {
namespace {

using engine::PageEncoding;

// `utf8` in the encoding iconv calls `to`.
std::string Iconv(const std::string& utf8, const char* to) {
    // A failed open returns (iconv_t)-1; EXPECT rather than ASSERT is used because ASSERT cannot
    // return from a function that returns a string.
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
    // The output leaves room for every input byte to grow fourfold, plus 16 bytes for the closing
    // shift sequence that ISO-2022-JP needs.
    std::string out(utf8.size() * 4 + 16, '\0');
    // POSIX iconv takes the input as a non-const char**, so the const has to be cast away.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &dst, &dstLeft), static_cast<std::size_t>(-1)) << to;
    // A call with null input writes whatever returns the converter to its initial state, such as
    // the escape back to ASCII that ends ISO-2022-JP text; without it the converted text would
    // stop in two-byte mode.
    EXPECT_NE(iconv(cd, nullptr, nullptr, &dst, &dstLeft), static_cast<std::size_t>(-1)) << to;
    iconv_close(cd);
    // dstLeft holds the bytes iconv did not fill, so trimming them leaves exactly the converted
    // text.
    out.resize(out.size() - dstLeft);
    return out;
}

// Runs the engine with a chosen TextSources and a fresh ArchiveLayout, so a test can compare pages
// read through different sources.
class SourcesRunTest : public EngineTest {
protected:
    // The environment stores pointers only; `texts` and `mail` outlive the call to Run, which is
    // the only place they are used.
    engine::RunResult RunThrough(engine::TextSources& texts) {
        engine::RunEnvironment environment;
        environment.sources = &texts;
        archive::ArchiveLayout mail;
        environment.mail = &mail;
        return Run(environment);
    }

    // A new FileTextSources for every run, so nothing one run read is carried into the next.
    engine::RunResult RunThroughFiles() {
        sources::FileTextSources texts;
        return RunThrough(texts);
    }

    // The start of a page titled `title`, with the charset line where the settings want it.
    Lines PageStart(const std::string& title) const {
        // Only UTF-8 pages get a charset line, inserted as the fourth line of the head; Shift_JIS
        // pages keep Head as it is.
        Lines head = Head(title);
        if (settings.PageCode == PageEncoding::Utf8)
            head.insert(head.begin() + 3, "<META HTTP-EQUIV=\"Content-Type\" "
                                          "CONTENT=\"text/html; charset=UTF-8\">");
        return head;
    }
};

// Each of the six input encodings is converted into both page encodings, which makes twelve runs,
// and every run must give the same page.
TEST_F(SourcesRunTest, TextsInEveryEncodingGiveTheSamePagesInEitherPageEncoding) {
    // "上" holds the byte of LF in UTF-16, "」" that of CR: counted as bytes they would be lines.
    const std::string text =
        "十月の読書会 <1>\n上の会議室で開きます。「参加」される方はお知らせください。\n";
    // `why` names the case for SCOPED_TRACE, and `bytes` is the file's content in that encoding.
    const struct {
        const char* why;
        std::string bytes;
    } inputs[] = {
        {"EUC-JP", Iconv(text, "EUC-JP")},
        {"ISO-2022-JP", Iconv(text, "ISO-2022-JP")},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + text},
        {"UTF-8 without one", text},
        {"UTF-16 with a byte order mark", "\xFF\xFE" + Iconv(text, "UTF-16LE")},
        {"UTF-16 big-endian with a byte order mark", "\xFE\xFF" + Iconv(text, "UTF-16BE")},
    };
    // The header file is UTF-8 and holds what code page 932 cannot.
    settings.HedName = dir / "head.txt";
    WriteBytes(settings.HedName, "<H1>読書会 ☃</H1>\n");
    settings.FileName = dir / "in.txt";
    // The header file and the input path stay fixed; only the page encoding and the input bytes
    // change from run to run.
    for (PageEncoding page : {PageEncoding::ShiftJis, PageEncoding::Utf8}) {
        settings.PageCode = page;
        const std::string heading =
            page == PageEncoding::Utf8 ? "<H1>読書会 ☃</H1>" : "<H1>読書会 &#9731;</H1>";
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(input.why) +
                         (page == PageEncoding::Utf8 ? " into UTF-8" : " into Shift_JIS"));
            // The same input file is overwritten for each case, so every run reads only the bytes
            // of the current case.
            WriteBytes(settings.FileName, input.bytes);
            ASSERT_EQ(RunThroughFiles().outcome, engine::RunOutcome::Succeeded);
            EXPECT_EQ(
                Page("out.htm"),
                Concat({PageStart(""),
                        {heading, "<PRE>", "十月の読書会 &lt1&gt",
                         "上の会議室で開きます。「参加」される方はお知らせください。", "</PRE>"},
                        kPageEnd}));
            // This holds for the multi-byte encodings too, which shows their lines were counted by
            // character and not by byte.
            EXPECT_EQ(host.lastLineMaximum, 3) << "two lines counted";
        }
    }
}

// Code page 932 text with the settings of a first start: the same pages, byte for byte, through
// the decoding library, through the built-in reading, and as they were before either existed.
TEST_F(SourcesRunTest, CodePage932TextGivesThePagesItAlwaysGave) {
    // Holds pages stored beforehand; both passes must match them byte for byte.
    const std::string expected = QUORVANE_TEST_DATA "/reading-circle-pages/";
    settings.FileName = QUORVANE_EXAMPLES "/reading-circle-1996-10.txt";
    settings.Title = "読書会";
    settings.AutoSepCheck = true;
    sources::FileTextSources files;
    for (engine::TextSources* texts :
         std::initializer_list<engine::TextSources*>{&files, &engine::ByteTextSources()}) {
        SCOPED_TRACE(texts == &files ? "through FileTextSources" : "through ByteTextSources");
        // The answers are set again on each pass, so both runs start from the same answers.
        host.answers = {true, true, true};
        ASSERT_EQ(RunThrough(*texts).outcome, engine::RunOutcome::Succeeded);
        // The index page and each of the three child pages are compared as raw bytes, so any
        // change of encoding or line ending fails the test.
        EXPECT_EQ(ReadBytes(dir / "out.htm"), ReadBytes(expected + "index.htm"));
        for (const char* child : {"Chil0000.htm", "Chil0001.htm", "Chil0002.htm"})
            EXPECT_EQ(ReadBytes(dir / child), ReadBytes(expected + child)) << child;
    }
}

TEST_F(SourcesRunTest, ANulAnEncodedSubjectHoldsIsAReplacementCharacterInTitleAndIndex) {
    settings.MailMode = true;
    settings.AutoSepCheck = true;
    settings.FileName = dir / "nul.eml";
    // The base64 word decodes to 'a', a NUL and 'b'.
    WriteBytes(settings.FileName, "Subject: =?UTF-8?B?YQBi?=\n\nbody\n");
    for (PageEncoding page : {PageEncoding::ShiftJis, PageEncoding::Utf8}) {
        SCOPED_TRACE(page == PageEncoding::Utf8 ? "UTF-8 pages" : "Shift_JIS pages");
        settings.PageCode = page;
        host.answers = {true};
        ASSERT_EQ(RunThroughFiles().outcome, engine::RunOutcome::Succeeded);
        // In Shift_JIS pages the replacement character U+FFFD can only appear as the reference
        // &#65533;.
        const std::string shown = page == PageEncoding::Utf8 ? "a\uFFFDb" : "a&#65533;b";
        for (const char* name : {"out.htm", "Chil0000.htm"}) {
            const std::string bytes = ReadBytes(dir / name);
            // Not a single NUL byte may reach the index or the message page.
            EXPECT_EQ(bytes.find('\0'), std::string::npos) << name;
            EXPECT_NE(bytes.find(shown), std::string::npos) << name;
        }
        // The title of the message page must begin with the replaced subject as well.
        EXPECT_NE(ReadBytes(dir / "Chil0000.htm").find("<TITLE>" + shown), std::string::npos);
    }
}

} // namespace
} // namespace quorvane::testing
