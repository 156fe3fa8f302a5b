/*
 * Tests the search index from its text handling up to whole builds. Folding, how Shift_JIS and
 * UTF-8 lines read as shown characters, script string escaping, text packing and the dropping of
 * encoded runs are each checked on fixed cases. The SearchIndexTest fixture builds an index of
 * given pages into a temporary folder and keeps their texts. Each build test then reads the
 * written files back through IndexReader and compares Find with the ScanTexts reference or with
 * fixed answers. Other tests check that hostile texts stay inside their strings, that a stopped
 * run leaves the earlier index whole, and that Shift_JIS pages are read in their encoding.
 */
#include "engine/files/output_folder.h"
#include "engine/files/page_paths.h"
#include "engine/interfaces/run_environment.h"
#include "engine/texts/cp932.h"
#include "search/encoded_runs.h"
#include "search/js_text.h"
#include "search/search_index.h"
#include "search/shown_characters.h"
#include "search/text_folding.h"
#include "search/text_packing.h"
#include "tests/search/index_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvane::testing {
namespace {

// Turns folded code points back into UTF-8, so results compare with the literal expectations and
// print readably on failure.
std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        engine::AppendUtf8(c, out);
    return out;
}

TEST(TextFolding, VariantsOfACharacterMeetAndKanaStayApart) {
    const struct {
        const char* why;
        const char* in;
        const char* out;
    } cases[] = {
        {"full-width Latin and digits", "Ｔｏｋｙｏ２０２６", "tokyo2026"},
        {"half-width katakana with a voiced mark", "ｶﾞｽ ﾊﾟﾝ", "ガス パン"},
        {"combining voiced mark composes", "か\u3099", "が"},
        {"compatibility characters", "①㍻ﾞ", "1平成\u3099"},
        {"case folding beyond lower case", "Straße ΣΑΣ", "strasse σασ"},
        {"hiragana and katakana stay distinct", "ひらがなカタカナ", "ひらがなカタカナ"},
        {"ideographic space is a blank, a tab too", "a\u3000b\tc", "a b c"},
        {"control characters go",
         "a\x01\x7F"
         "b\nc",
         "abc"},
        {"mail marks fold to ASCII", "Ｅ－ｍａｉｌ＠", "e-mail@"},
        {"beyond the Basic Multilingual Plane", "\U0001D400\U0001F600ﬃ", "a\U0001F600ffi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Utf8(search::Folded(c.in)), c.out);
    }
}

// Shift_JIS pages are decoded through a table of the program's own converter: every pair of
// bytes, the bytes that are no character and a line cut after a first byte give what the
// converter gives.
TEST(ShownCharacters, LinesReadAsTheirPagesShowThem) {
    // The reference for a Shift_JIS line is the converter's UTF-8, read back one sequence at a
    // time, with control characters other than tab dropped. A zero-length sequence fails the test
    // and skips one byte, so the loop still ends.
    auto expected = [](const std::string& line) {
        std::u32string chars;
        const std::string utf8 = engine::DecodeCp932(line);
        for (std::size_t i = 0; i < utf8.size();) {
            char32_t c = 0;
            const std::size_t length = engine::DecodeUtf8Sequence(utf8.substr(i), c);
            EXPECT_GT(length, 0u);
            i += length > 0 ? length : 1;
            if (c >= 0x20 || c == '\t')
                chars += c;
        }
        return chars;
    };
    std::vector<std::string> lines = {"a\x82", "\x81", "\xA0\xFD\xFE\xFF\x80", "\xB1\xDF"};
    // Every lead byte from 0x80 to 0xFF meets every trail byte from 0x20 to 0xFF, giving 128 times
    // 224 lines. Each pair sits between a and z, so a pair that swallows or loses a neighbour
    // shows.
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0x20; trail <= 0xFF; ++trail)
            lines.push_back(std::string("a") + static_cast<char>(lead) + static_cast<char>(trail) +
                            "z");
    for (const std::string& line : lines) {
        std::u32string shown;
        search::AppendShownCharacters(line, engine::PageEncoding::ShiftJis, shown);
        // ASSERT stops at the first line that differs rather than printing thousands of failures.
        ASSERT_EQ(shown, expected(line)) << ::testing::PrintToString(line);
    }
    // UTF-8 pages: every invalid sequence one U+FFFD, as the pages show it.
    const struct {
        std::string in;
        std::u32string out;
    } utf8[] = {
        {"あ\xE3\x81", U"あ\uFFFD"},
        {"\xE3\x81z", U"\uFFFDz"},
        {"\xE3\xC1\x81", U"\uFFFD\uFFFD\uFFFD"},
        {"\xEC\xBF\xBF\xED\x9F\xBF\xED\xA0\x80", U"\uCFFF\uD7FF\uFFFD\uFFFD\uFFFD"},
        {"\xE0\x80\x80\xEF\xBF\xBD", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : utf8) {
        std::u32string shown;
        search::AppendShownCharacters(c.in, engine::PageEncoding::Utf8, shown);
        EXPECT_EQ(shown, c.out) << ::testing::PrintToString(c.in);
    }
}

TEST(JsText, NothingEndsTheStringOrTheScript) {
    const struct {
        const char* why;
        std::string in;
        const char* out;
    } cases[] = {
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"end of script and comment start", "</script><!--", R"("\u003C/script>\u003C!--")"},
        {"line and paragraph separators", "\u2028\u2029", R"("\u2028\u2029")"},
        {"NUL and other controls", std::string("a\0b\n", 4), R"("a\u0000b\n")"},
        {"an encoded surrogate and a stray byte", "\xED\xA0\x80z\xFF",
         R"("\uFFFD\uFFFD\uFFFDz\uFFFD")"},
        {"Japanese stays as it is", "日本語", "\"日本語\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out;
        // AppendJsString appends the whole quoted literal, quotes included, so each case compares
        // the full output.
        search::AppendJsString(c.in, out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(TextPacking, RepeatsComeBackAsTheyWere) {
    const std::vector<std::vector<std::string>> cases = {
        {"よろしくお願いします。よろしくお願いします。よろしくお願いします。", "", "x"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "abcabcabcabcabcabcabc abcabcabcabc"},
        {"😀😀😀😀😀 😀😀😀", " private use  private use "},
        {"page one says hello world", "page two says hello world too"},
    };
    for (const auto& pages : cases) {
        // Each set of pages must pack and unpack to itself, empty pages included.
        const std::string packed = search::PackTexts(pages);
        std::vector<std::string> back;
        EXPECT_TRUE(search::UnpackTexts(packed, back));
        EXPECT_EQ(back, pages);
    }
    // The first page repeats one phrase three times, so packing must at least halve it.
    EXPECT_LT(search::PackTexts(cases[0]).size(), cases[0][0].size() / 2);
}

// A repeat that would start or end between the halves of a surrogate pair leaves a lone half in
// the text around it, which is no character of UTF-8: the texts file would not load.
TEST(TextPacking, NoRepeatSplitsASurrogatePair) {
    const struct {
        const char* why;
        std::vector<std::string> pages;
    } cases[] = {
        // The second page matches the first up to the high half of its fifth emoji.
        {"a repeat that would end inside a pair", {"😀😀😀😀😁 tail", "😀😀😀😀😂 tail"}},
        // U+1F200 and U+1F600 share their low half: a repeat from it would start inside a pair.
        {"a repeat that would start inside a pair", {"😀abcdefghijkl", "🈀abcdefghijkl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string packed = search::PackTexts(c.pages);
        // Every byte of the packed text must belong to a sequence that decodes; a lone half of a
        // pair would stop the loop here.
        for (std::size_t i = 0; i < packed.size();) {
            char32_t ch = 0;
            const std::size_t length =
                engine::DecodeUtf8Sequence(std::string_view(packed).substr(i), ch);
            ASSERT_GT(length, 0u) << "not UTF-8 at byte " << i;
            i += length;
        }
        std::vector<std::string> back;
        EXPECT_TRUE(search::UnpackTexts(packed, back));
        EXPECT_EQ(back, c.pages);
        // Each case must still have packed something as a repeat, or it would not test the split;
        // the test takes this byte sequence in the packed text as the sign of one.
        EXPECT_NE(packed.find("\xEE\x80\x80"), std::string::npos) << "nothing repeated";
    }
}

// One page to build: its lines, handed to the builder one at a time, and its row, whose name Build
// replaces.
struct Page {
    std::vector<std::string> lines; // UTF-8
    engine::ListedPage row;
};

class SearchIndexTest : public ::testing::Test {
protected:
    // Builds the index of `pages` with UTF-8 pages into the folder, through `through` (the real
    // files when nullptr); expects Finish to return `finished`.
    void Build(const std::vector<Page>& pages, std::size_t memoryBudget = 96u << 20,
               engine::PageFiles* through = nullptr, int finished = 0) {
        // Pages here are always UTF-8. The default budget keeps a small archive in memory, while a
        // tiny one forces runs on disk.
        search::SearchIndexBuilder builder(engine::PageEncoding::Utf8, {}, memoryBudget);
        const std::string main = dir / "out.htm";
        (void)builder.Additions(main);
        int n = 0;
        for (const Page& page : pages) {
            // Pages are named Chil0.htm, Chil1.htm and so on in order, so a page number in the
            // index is its position in pages.
            const std::string name = "Chil" + std::to_string(n++) + ".htm";
            builder.BeginPage(name);
            for (const std::string& line : page.lines)
                builder.AddText(line);
            engine::ListedPage row = page.row;
            row.name = name;
            builder.EndPage(row);
        }
        std::unique_ptr<engine::PageFiles> files = engine::NewRealPageFiles();
        std::string failed;
        // An ASSERT in this helper returns only from Build, so a caller that goes on to read the
        // folder does so in a test already marked failed.
        ASSERT_EQ(builder.Finish(through ? *through : *files, main, failed), finished) << failed;
        // The kept texts join lines with line breaks, empty lines included, which is the form
        // ScanTexts and Joined expect.
        texts.clear();
        for (const Page& page : pages) {
            std::string text;
            for (const std::string& line : page.lines)
                text += (text.empty() ? "" : "\n") + line;
            texts.push_back(text);
        }
    }

    // The index folder is named after the main page, so out.htm gives out-search.
    std::filesystem::path Folder() const { return dir.path() / "out-search"; }

    TempFolder dir;
    std::vector<std::string> texts;
};

TEST_F(SearchIndexTest, FindsExactlyThePagesThatHoldEveryTerm) {
    Build({
        {{"東京都庁の話"}, {}},                            // 0
        {{"エンジンの調子"}, {}},                          // 1
        {{"e-mail を送る", "ＴＯＫＹＯ　ｔｏｗｅｒ"}, {}}, // 2
        {{"きょうは東京", "都に行く"}, {}},                // 3: a term wrapped across lines
        {{"京都と東京"}, {}},                              // 4: its pairs, never together
        {{"ｶﾞｽ会社"}, {}},                                 // 5
        {{"読書 会の案内"}, {}},                           // 6
        {{"Straße"}, {}},                                  // 7
        {{"x"}, {}},                                       // 8: a page that is one term
        {{"gfp);", "", "+intern", "", "", "tail"}, {}},      // 9: empty lines are a break
        {{"", "", "lead"}, {}},                            // 10: empty lines first
    });
    // Page 3 holds 東京都 only because Joined puts its lines together with nothing between them. Page
    // 4 holds the pairs 東京 and 京都 but not the term, so only the confirming step of Find drops it.
    // 京東 is a pair, so its empty answer comes from the lists alone.
    const struct {
        const char* why;
        const char* query;
        std::vector<std::uint32_t> pages;
    } cases[] = {
        {"a term inside a longer word", "東京都", {0, 3}},
        {"katakana inside a word", "ンジ", {1}},
        {"a Latin term inside a word", "mail", {2}},
        {"full-width text, half-width query", "tokyo", {2}},
        {"half-width query... full-width", "ＴＯＫＹＯ", {2}},
        {"letter case", "E-MAIL", {2}},
        {"half-width katakana", "ガス", {5}},
        {"half-width katakana in the query", "ｶﾞｽ", {5}},
        {"a single character", "京", {0, 3, 4}},
        {"several terms, every one held", "東京 都", {0, 3, 4}},
        {"several terms, one missing", "東京 会社", {}},
        {"a quoted term holds its blank", "\"読書 会\"", {6}},
        {"the words of a quoted term apart", "読書 会", {6}},
        {"full-width blank separates terms", "京都\u3000東京", {0, 3, 4}},
        {"hiragana is not katakana", "えんじん", {}},
        {"folded sharp s", "STRASSE", {7}},
        {"a whole page", "x", {8}},
        {"pairs that never meet", "京東", {}},
        {"no term crosses an empty line", ";+in", {}},
        {"nor two", "interntail", {}},
        {"a phrase across an empty line", "\"gfp); +intern\"", {9}},
        {"a line after empty ones starts the text", "lead", {10}},
    };
    IndexReader index(Folder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::u32string> terms = QueryTerms(c.query);
        // The reference scan and the index must each give the expected pages, so a wrong
        // expectation and a wrong index fail separately.
        EXPECT_EQ(ScanTexts(texts, terms), c.pages);
        EXPECT_EQ(index.Find(terms), c.pages);
    }
}

// An archive too large for the memory budget is built in runs that are merged: the index is
// the same as one built in memory.
TEST_F(SearchIndexTest, RunsMergedOnDiskGiveTheSameIndex) {
    std::vector<Page> pages;
    // Four hundred pages of numbered 語 words give many distinct pairs, with 東京 on every third page
    // and 大阪 on the rest.
    for (int i = 0; i < 400; ++i) {
        std::string line = "ページ" + std::to_string(i) + " の本文";
        for (int k = 0; k < 20; ++k)
            line += "語" + std::to_string((i * 7 + k * 13) % 97);
        pages.push_back({{line, i % 3 == 0 ? "東京" : "大阪"}, {}});
    }
    // A budget of 4096 bytes is far below what these pages need, so the build goes through runs
    // that are merged.
    Build(pages, 4096);
    IndexReader small(Folder());
    std::vector<std::vector<std::uint32_t>> found;
    const char* queries[] = {"東京", "語1", "語42 ページ3", "の本", "阪", "ページ399"};
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        found.push_back(small.Find(QueryTerms(query)));
        EXPECT_EQ(found.back(), ScanTexts(texts, QueryTerms(query)));
    }
    // The first index is removed so that the in-memory build starts from an empty folder.
    std::filesystem::remove_all(Folder());
    Build(pages);
    IndexReader whole(Folder());
    for (std::size_t q = 0; q < std::size(queries); ++q)
        EXPECT_EQ(whole.Find(QueryTerms(queries[q])), found[q]) << queries[q];
}

TEST_F(SearchIndexTest, HostileTextsStayInsideTheirStrings) {
    const std::string hostile[] = {
        "</script><script>alert(1)</script>",
        "a \"quoted\" \\ text",
        "line\u2028sep\u2029",
        std::string("nul\0here", 8),
        "\xED\xA0\x80 lone surrogate",
        "&#xD800; and &#0; and &lt;b&gt;",
        // U+0001 separates the pages of a texts file: a reference to it may not split one.
        "one&#1;two&#x1;three",
        "after",
    };
    std::vector<Page> pages;
    for (const std::string& text : hostile)
        pages.push_back({{text}, {"", text, text, text}});
    Build(pages);
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        // The index's own files, not the scripts that read them.
        const std::string name = entry.path().filename().string();
        // Only meta.js and the data files whose second character is a digit, such as b0-2.js, are
        // checked; search.js and the other fixed files are skipped.
        if (name != "meta.js" &&
            !(name.size() > 3 && std::isdigit(static_cast<unsigned char>(name[1]))))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string file = s.str();
        SCOPED_TRACE(entry.path().filename().string());
        // Whatever the pages held, no index file may contain a closing tag start, a NUL, a line or
        // paragraph separator, or the first bytes of an encoded surrogate.
        EXPECT_EQ(file.find("</"), std::string::npos);
        EXPECT_EQ(file.find('\0'), std::string::npos);
        EXPECT_EQ(file.find("\u2028"), std::string::npos);
        EXPECT_EQ(file.find("\u2029"), std::string::npos);
        EXPECT_EQ(file.find("\xED\xA0"), std::string::npos);
        // Each file is a single line: its only line break is its last byte.
        EXPECT_EQ(file.find('\n'), file.size() - 1);
    }
    IndexReader index(Folder());
    EXPECT_EQ(index.TextOf(0), hostile[0]);
    EXPECT_EQ(index.RowOf(1).subject, hostile[1]);
    // A lone encoded surrogate reads as three replacement characters, one for each of its bytes.
    EXPECT_EQ(index.TextOf(4), "\uFFFD\uFFFD\uFFFD lone surrogate");
    // References are read as the browser shows them.
    EXPECT_EQ(index.TextOf(5), "\uFFFD and \uFFFD and <b>");
    ASSERT_EQ(index.Pages(), 8u);
    // Both forms of the reference to U+0001 vanish, leaving the words joined.
    EXPECT_EQ(index.TextOf(6), "onetwothree");
    EXPECT_EQ(index.TextOf(7), "after");
    // Escaping leaves each text searchable as it is shown.
    EXPECT_EQ(index.Find(QueryTerms("</script>")), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(index.Find(QueryTerms("\"quoted\"")), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(index.Find(QueryTerms("<b>")), (std::vector<std::uint32_t>{5}));
}

TEST(EncodedRuns, TextThatIsNoWordsIsLeftOut) {
    const std::string base64 =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJ";
    const struct {
        const char* why;
        std::string in;
        std::string out;
    } cases[] = {
        {"a line of base64", base64, ""},
        {"base64 between words", "see " + base64 + " here", "see  here"},
        {"a long hexadecimal string", "sha512 " + std::string(32, 'f') + "0123456789abcdef" +
                                          std::string(32, 'e'),
         "sha512 "},
        {"the last, short line of a block stays", "QUJDRA12==", "QUJDRA12=="},
        {"a git hash stays", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"a long path with few digits stays",
         "/home/user/projects/archive/build/tests/search/search_test_tool2",
         "/home/user/projects/archive/build/tests/search/search_test_tool2"},
        {"a run of one letter stays", std::string(80, 'a'), std::string(80, 'a')},
        {"Japanese stays", "添付ファイル2024年" + std::string(70, 'x'),
         "添付ファイル2024年" + std::string(70, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case follows a kept line, which must come back unchanged whatever is dropped after
        // it.
        std::u32string chars = U"kept\n";
        search::AppendShownCharacters(c.in, engine::PageEncoding::Utf8, chars);
        search::DropEncodedRuns(chars, 5);
        EXPECT_EQ(Utf8(chars), "kept\n" + c.out);
    }
}

// A message with a block of base64 lists no page for a term of another page, and its text
// leaves the block out: a query that must confirm a term never loads it.
TEST_F(SearchIndexTest, ABase64BlockCrowdsNothingOut) {
    std::vector<std::string> block = {"添付します。"};
    // A linear congruential generator fills 3000 lines of 76 characters. seed >> 26 keeps its top
    // six bits, an index into the 64 characters of the alphabet string.
    std::uint32_t seed = 1;
    for (int line = 0; line < 3000; ++line) {
        std::string text;
        for (int k = 0; k < 76; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[seed >> 26];
        }
        block.push_back(text);
    }
    block.push_back("以上です。");
    Build({{block, {}}, {{"the kernel build log", "gfp mask 0x2d"}, {}}});
    IndexReader index(Folder());
    // Beyond its two lines of words, the text's size allows only one byte per block line, its line
    // break, so none of the block's characters remain.
    EXPECT_EQ(index.TextOf(0).size(), std::string("添付します。").size() + 3000 +
                                          std::string("\n以上です。").size());
    // A two-character query such as ke is answered from the pair lists alone, so the block must
    // have added no pairs for page 0. Longer queries are confirmed in a text that no longer holds
    // the block.
    for (const char* query : {"ke", "gfp", "mask", "0x2d", "build log"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(index.Find(QueryTerms(query)), (std::vector<std::uint32_t>{1}));
    }
    EXPECT_EQ(index.Find(QueryTerms("添付")), (std::vector<std::uint32_t>{0}));
}

// The real files, but for one name that cannot be written: a run stopped there.
class FilesFailingAt : public engine::PageFiles {
public:
    explicit FilesFailingAt(std::string name) : name_(std::move(name)) {}
    std::unique_ptr<engine::PageOutput> Open(const std::string& path, bool fresh,
                                             int& error) override {
        // Only the last name of the path is compared, so that file fails wherever it is written,
        // with the EIO that Finish is then expected to return.
        if (engine::NameOf(path) == name_) {
            error = EIO;
            return nullptr;
        }
        return real_->Open(path, fresh, error);
    }
    int MakeFolder(const std::string& path) override { return real_->MakeFolder(path); }

private:
    std::string name_;
    std::unique_ptr<engine::PageFiles> real_ = engine::NewRealPageFiles();
};

// An index changes as a whole: a run stopped while it writes one leaves the one before whole, a
// complete run leaves only its own files and clears what stopped runs left, and what another
// live run writes into the folder stays.
TEST_F(SearchIndexTest, AnIndexChangesAsAWhole) {
    const std::vector<Page> before = {{{"古い索引の頁"}, {}}, {{"old page"}, {}}};
    const std::vector<Page> after = {{{"新しい索引"}, {}}};
    Build(before);
    std::vector<std::string> beforeTexts = texts;
    // A run stopped before it put meta.js in place: its data files are all written.
    FilesFailingAt stopped("meta.js");
    // This run fails when it opens meta.js, and Finish must return EIO.
    Build(after, 96u << 20, &stopped, EIO);
    {
        IndexReader index(Folder());
        // The old meta.js still names the old data files, so the two old pages read as before.
        ASSERT_EQ(index.Pages(), 2u);
        EXPECT_EQ(index.TextOf(0), beforeTexts[0]);
        EXPECT_EQ(index.Find(QueryTerms("索引")), (std::vector<std::uint32_t>{0}));
    }
    // A temporary file of no live run, an unnumbered data file and a file that is not the index's
    // are left for the next complete run.
    WriteBytes((Folder() / ".quorvane-999999-3.tmp").string(), "left by a killed run");
    WriteBytes((Folder() / "b0.js").string(), "an index before data files were numbered");
    WriteBytes((Folder() / "notes.txt").string(), "not the index's");
    Build(after);
    {
        IndexReader index(Folder());
        ASSERT_EQ(index.Pages(), 1u);
        EXPECT_EQ(index.Find(QueryTerms("索引")), (std::vector<std::uint32_t>{0}));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    // Sorted because directory order is unspecified.
    std::sort(names.begin(), names.end());
    // The stopped run never named its number: the next takes it again.
    EXPECT_EQ(names, (std::vector<std::string>{"b0-2.js", "fold.js", "index.js", "mark.js",
                                               "meta.js", "notes.txt", "r0-2.js", "search.css",
                                               "search.js", "t0-2.js"}));
    // Another run writing into the folder as its own holds its lock: its files stay.
    engine::OutputFolderLock other;
    // TryTake returns 0 once this test holds the folder's lock, as a live run would.
    ASSERT_EQ(other.TryTake(Folder().string()), 0);
    WriteBytes((Folder() / ".quorvane-1-1.tmp").string(), "a live run's page");
    Build(before);
    // The build must leave the locked run's temporary file in place and still write a whole index
    // of the two old pages.
    EXPECT_TRUE(std::filesystem::exists(Folder() / ".quorvane-1-1.tmp"));
    EXPECT_EQ(IndexReader(Folder()).Pages(), 2u);
}

TEST_F(SearchIndexTest, ShiftJisPagesAreReadInTheirEncoding) {
    search::SearchIndexBuilder builder(engine::PageEncoding::ShiftJis);
    const std::string main = dir / "log.htm";
    engine::PageAdditions additions = builder.Additions(main);
    // The search page and its folder are named after the main page: log.htm gives log-search.htm
    // and the folder log-search.
    EXPECT_EQ(builder.SearchPageName(), "log-search.htm");
    EXPECT_NE(additions.indexLine.find("ACTION=\"log-search.htm\""), std::string::npos);
    // The line added to the index page is in the pages' encoding, so it holds 検索 as code page 932
    // bytes.
    EXPECT_NE(additions.indexLine.find(engine::EncodeCp932("検索")), std::string::npos);
    builder.BeginPage("Chil0000.htm");
    builder.AddText(engine::EncodeCp932("件名: 東京の会議"));
    // A numeric character reference in a page counts as the character it shows.
    builder.AddText("&#128512; smile");
    builder.EndPage({"Chil0000.htm", engine::EncodeCp932("東京"), "", ""});
    std::unique_ptr<engine::PageFiles> files = engine::NewRealPageFiles();
    std::string failed;
    ASSERT_EQ(builder.Finish(*files, main, failed), 0) << failed;
    IndexReader index(dir.path() / "log-search");
    // The index keeps texts in UTF-8 whatever the pages' encoding, with their lines joined by a
    // line break.
    EXPECT_EQ(index.TextOf(0), "件名: 東京の会議\n\U0001F600 smile");
    EXPECT_EQ(index.RowOf(0).subject, "東京");
    EXPECT_EQ(index.Find(QueryTerms("京の会")), (std::vector<std::uint32_t>{0}));
    // The character from the reference is found as a one-character term.
    EXPECT_EQ(index.Find(QueryTerms("\U0001F600")), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(std::filesystem::exists(dir / "log-search.htm"));
}

} // namespace
} // namespace quorvane::testing
