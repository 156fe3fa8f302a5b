// Pages in UTF-8: everything a run writes into them is UTF-8, whatever the settings hold.

#include "engine/interfaces/text_source.h"
#include "engine/texts/cp932.h"
#include "engine/texts/page_encoding.h"
#include "engine/texts/utf8_text.h"
#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

using engine::PageEncoding;

TEST(PageEncoding, ProgramTextsAreEncodedForThePage) {
    const struct {
        const char* why;
        std::string text;
        PageEncoding page;
        std::string encoded;
    } cases[] = {
        {"Japanese into Shift_JIS", "件名", PageEncoding::ShiftJis, "\x8C\x8F\x96\xBC"},
        {"Japanese into UTF-8 as it is", "件名", PageEncoding::Utf8, "件名"},
        {"what code page 932 lacks as a reference", "☃", PageEncoding::ShiftJis, "&#9731;"},
        {"what code page 932 lacks as it is in UTF-8", "☃", PageEncoding::Utf8, "☃"},
        {"bytes that are not UTF-8 kept for Shift_JIS, as ever", "a\xFF", PageEncoding::ShiftJis,
         "a\xFF"},
        {"bytes that are not UTF-8 replaced in UTF-8", "a\xFF\xE4\xBB", PageEncoding::Utf8,
         "a\uFFFD\uFFFD"},
    };
    // In the last case \xFF gives one U+FFFD and the cut-short three-byte sequence \xE4\xBB gives
    // a single further one, hence two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(engine::EncodeForPage(c.text, c.page), c.encoded);
    }
}

TEST(PageEncoding, PrefixesNeverCutACharacter) {
    const struct {
        const char* why;
        std::string text;
        std::size_t limit;
        PageEncoding page;
        std::size_t prefix;
    } cases[] = {
        {"short text whole", "ab", 5, PageEncoding::Utf8, 2},
        {"cut before a character", "a件", 3, PageEncoding::Utf8, 1},
        {"cut after a character", "a件b", 4, PageEncoding::Utf8, 4},
        {"Shift_JIS double-byte character", "a\x8C\x8F", 2, PageEncoding::ShiftJis, 1},
    };
    // PagePrefix returns a byte count of at most limit that ends on a character boundary: in "a件"
    // with limit 3, 件 occupies bytes 1 to 3, so only 1 byte fits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(engine::PagePrefix(c.text, c.limit, c.page), c.prefix);
    }
}

// The validity test scans ASCII eight bytes at a time and checks sequences in place; it must
// agree with the decoder of single sequences on every lead byte and every neighbour.
TEST(PageEncoding, Utf8ValidityAgreesWithTheSequenceDecoder) {
    // Decodes one sequence after another from the start until DecodeUtf8Sequence returns 0,
    // summing the lengths of the whole sequences.
    auto reference = [](std::string_view text) {
        std::size_t valid = 0;
        char32_t codePoint;
        while (std::size_t length = engine::DecodeUtf8Sequence(text.substr(valid), codePoint))
            valid += length;
        return valid;
    };
    // Third and fourth bytes range over the ASCII edges and the boundaries of the continuation
    // sub-ranges instead of all 256 values, giving 256 × 256 × 10 × 10 = 6,553,600 texts.
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int lead = 0; lead <= 0xFF; ++lead)
        for (int second = 0; second <= 0xFF; ++second)
            for (unsigned char third : edges)
                for (unsigned char fourth : edges) {
                    const std::string text = {'a',
                                              static_cast<char>(lead),
                                              static_cast<char>(second),
                                              static_cast<char>(third),
                                              static_cast<char>(fourth),
                                              'z'};
                    // cut takes the values 1 and 5, so each text is checked as its first 2 bytes
                    // and as all 6; the leading a and trailing z put ASCII on both sides of the
                    // bytes under test.
                    for (std::size_t cut = 1; cut <= text.size(); cut += 4) {
                        const std::string_view part = std::string_view(text).substr(0, cut + 1);
                        ASSERT_EQ(engine::ValidUtf8Prefix(part), reference(part))
                            << ::testing::PrintToString(std::string(part));
                    }
                }
}

// A line longer than the reader's pieces is converted a piece at a time, a character cut by a
// piece's edge (or a lead byte without its trail) read as in the whole line.
TEST(PageEncoding, LongCodePage932LinesBecomeUtf8AsShortOnesDo) {
    std::string line;
    // i = 0, 7, 14 ... add the lone byte, other multiples of 5 add an ASCII a, and the rest a
    // two-byte pair; the loop stops once the line passes 300000 bytes.
    for (std::size_t i = 0; line.size() < 300000; ++i)
        line += i % 7 == 0 ? "\x81" : i % 5 == 0 ? "a" : "\x93\xFA";
    TempFolder dir;
    // Short lines on both sides check that the long line neither swallows nor loses its
    // neighbours.
    WriteBytes(dir / "long.txt", "a\r\n" + line + "\r\nb");
    engine::TextOptions options;
    options.page = PageEncoding::Utf8;
    int error = 0;
    auto source =
        engine::ByteTextSources().Open(dir / "long.txt", engine::TextRole::Input, options, error);
    ASSERT_TRUE(source);
    Lines lines;
    std::string_view read;
    while (source->Next(read))
        lines.emplace_back(read);
    EXPECT_EQ(source->Error(), 0);
    ASSERT_EQ(lines.size(), 3u);
    // Compared with == so that a failure prints only the short message instead of two 300000-byte
    // strings; the expectation is the whole line decoded at once.
    EXPECT_TRUE(lines[1] == engine::DecodeCp932(line)) << "the long line differs";
    EXPECT_EQ(lines[2], "b");
}

// The built-in reading of code page 932 converts what it reads; settings texts, the engine's
// own texts and captured values follow.
TEST_F(EngineTest, Utf8PagesAreUtf8Throughout) {
    settings.PageCode = PageEncoding::Utf8;
    // \xFF in the title is not UTF-8 and must come out as U+FFFD, while ☃ stays as it is.
    settings.Title = "日記☃\xFF";
    settings.AutoSepCheck = true;
    settings.FutText = "<ADDRESS>管理人</ADDRESS>";
    settings.HedName = Input("head.txt", {"<UpDate>"});
    settings.FileName = Input("in.txt", {"前書き <0>", "Message:", "Subject: 件名 <1>",
                                         "Date: 十月三日", "To: 山田", "本文 \xFF"});
    engine::RunEnvironment environment;
    // tm_year counts from 1900 and tm_mon from 0, so this is 3 October 1996 at midnight, shown as
    // 10-03-1996 00:00:00 in the last line of start.
    environment.localTime = [] {
        std::tm t{};
        t.tm_year = 96;
        t.tm_mon = 9;
        t.tm_mday = 3;
        return t;
    };
    ASSERT_EQ(Run(environment).outcome, engine::RunOutcome::Succeeded);

    const Lines start = {"<!-- Quorvane Version 1.21 -->",
                         "<HTML>",
                         "<HEAD>",
                         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
                         "<TITLE>日記☃\uFFFD</TITLE>",
                         "</HEAD>",
                         "<H4><FONT SIZE=2>更新日：10-03-1996  00:00:00</FONT><BR>"};
    const Lines end = {"<ADDRESS>管理人</ADDRESS>", "</HTML>"};
    // The "<0>" of the first input line comes out as &lt0&gt, and the single row carries the
    // message's To, Date and Subject values and its child page name.
    EXPECT_EQ(Page("out.htm"),
              Concat({start,
                      {"<PRE>", "前書き &lt0&gt", "</PRE>"},
                      kTableStart,
                      {Row(1, " 山田", " 十月三日", "Chil0000.htm", " 件名 &lt1&gt")},
                      kTableEnd,
                      end}));
    // The child page shares the index page's head and foot, and the invalid byte in the body
    // becomes U+FFFD like the one in the title.
    EXPECT_EQ(Page("Chil0000.htm"), Concat({start,
                                            {"<PRE>", SubjectLine("Subject: 件名 &lt1&gt"),
                                             "Date: 十月三日", "To: 山田", "本文 \uFFFD", "</PRE>"},
                                            end}));
}

} // namespace
} // namespace quorvane::testing
