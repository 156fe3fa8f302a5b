// URLs and mail addresses in text lines become links.

#include "engine/lines/text_links.h"
#include "engine/texts/cp932.h"
#include "tests/engine/page_rows.h"

namespace quorvane::testing {
namespace {

// Builds an anchor exactly as the expected output writes it; href and text are not escaped here,
// so cases pass them already escaped.
std::string A(const std::string& href, const std::string& text) {
    return "<A HREF=\"" + href + "\">" + text + "</A>";
}

// The cases show the rules: only http, https and ftp, in any case, start a link. A trailing full
// stop or comma stays outside it, and a closing bracket belongs to the URL only if the URL opened
// one. Quotes and Japanese text end it. "&" becomes "&amp;" in the href but stays plain in the
// link text. Text outside links is escaped as usual. An address needs a dotted, non-numeric
// domain.
TEST(TextLinks, UrlsAndAddressesAreLinkedWhereTheyStand) {
    const struct {
        const char* why;
        std::string in;
        std::string out;
        // When this is empty, the Shift_JIS run is expected to give the same text as out.
        std::string shiftJisOut = {}; // when a Shift_JIS page shows it otherwise
    } cases[] = {
        {"URL at the start of the line", "http://example.jp/a",
         A("http://example.jp/a", "http://example.jp/a")},
        {"URL at the end, after a blank", "see https://example.jp",
         "see " + A("https://example.jp", "https://example.jp")},
        {"ftp, and the scheme in capitals", "FTP://ftp.example.jp/pub",
         A("FTP://ftp.example.jp/pub", "FTP://ftp.example.jp/pub")},
        {"a full stop and a comma end the sentence, not the URL",
         "http://example.jp/x. http://example.jp/y, z",
         A("http://example.jp/x", "http://example.jp/x") + ". " +
             A("http://example.jp/y", "http://example.jp/y") + ", z"},
        {"a closing bracket closes what the URL opened, or the text's",
         "(http://example.jp/a_(b)) (http://example.jp/c)",
         "(" + A("http://example.jp/a_(b)", "http://example.jp/a_(b)") + ") (" +
             A("http://example.jp/c", "http://example.jp/c") + ")"},
        {"Japanese text ends the URL", "資料はhttp://example.jp/docをご覧ください",
         "資料は" + A("http://example.jp/doc", "http://example.jp/doc") + "をご覧ください"},
        {"inside angle brackets: escaped around the link", "<http://example.jp/?a=1&b=2>",
         "&lt" + A("http://example.jp/?a=1&amp;b=2", "http://example.jp/?a=1&b=2") + "&gt"},
        {"a quote ends the URL", "href=\"http://example.jp/q\"",
         "href=\"" + A("http://example.jp/q", "http://example.jp/q") + "\""},
        {"mail address in angle brackets", "From: 山田 <taro.yamada@example.co.jp>",
         "From: 山田 &lt" + A("mailto:taro.yamada@example.co.jp", "taro.yamada@example.co.jp") +
             "&gt"},
        {"mail address before a full stop and Japanese text", "宛先は a+b@example.jp.です",
         "宛先は " + A("mailto:a+b@example.jp", "a+b@example.jp") + ".です"},
        {"two links on one line", "x@example.jp http://example.jp",
         A("mailto:x@example.jp", "x@example.jp") + " " +
             A("http://example.jp", "http://example.jp")},
        {"looks like a URL: scheme without host, scheme inside a word, other schemes",
         "http:// nothttp://x.jp mailto: file:///etc news://x", //
         "http:// nothttp://x.jp mailto: file:///etc news://x"},
        {"looks like an address: no dot, numeric domain, bare @, dot before @",
         "a@localhost x@1.2.3.4 @example.jp a.@example.jp user@example.j",
         "a@localhost x@1.2.3.4 @example.jp a.@example.jp user@example.j"},
        {"a katakana whose second byte is 'A' is no address", "ア@example.jp", "ア@example.jp"},
        {"no link: escaped as ever, ampersand kept", "a<b> & c", "a&ltb&gt & c"},
        {"a character Shift_JIS lacks ends the URL; its reference stays out of the link",
         "http://example.jp/über https://example.jp/a😀.",
         A("http://example.jp/", "http://example.jp/") + "über " +
             A("https://example.jp/a", "https://example.jp/a") + "😀.",
         A("http://example.jp/", "http://example.jp/") + "&#252;ber " +
             A("https://example.jp/a", "https://example.jp/a") + "&#128512;."},
        {"a character reference in the text ends the URL as well", "http://example.jp/&#x263A; x",
         A("http://example.jp/", "http://example.jp/") + "&#x263A; x"},
        {"an ampersand and a hash without a reference stay in the URL",
         "http://example.jp/?a=1&#top &#12",
         A("http://example.jp/?a=1&amp;#top", "http://example.jp/?a=1&#top") + " &#12"},
    };
    // Every case runs twice, once on UTF-8 input and once on its CP932 encoding, and the Shift_JIS
    // result is decoded back for comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string utf8;
        engine::AppendWithLinks(c.in, engine::PageEncoding::Utf8, utf8);
        EXPECT_EQ(utf8, c.out);
        std::string cp932;
        engine::AppendWithLinks(engine::EncodeCp932(c.in), engine::PageEncoding::ShiftJis, cp932);
        // Only the ü and emoji case differs: the Shift_JIS page holds numeric character references
        // where the UTF-8 page keeps the characters.
        EXPECT_EQ(engine::DecodeCp932(cp932), c.shiftJisOut.empty() ? c.out : c.shiftJisOut);
    }
}

// The cases show the rules: the domain is replaced by "…" after a kept "@", and a trailing full
// stop or comma stays outside. User parts in URLs are hidden too. Anything not taken as an address
// is left alone.
TEST(TextLinks, HiddenAddressesKeepTheirLocalPartOnly) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"taro@example.jp", "taro@…"},
        {"山田 <taro.yamada@example.co.jp>", "山田 <taro.yamada@…>"},
        {"a@example.jp, b+c@example.jp.", "a@…, b+c@…."},
        {"http://user@example.jp/x", "http://user@…/x"},
        {"a@localhost ア@example.jp @example.jp", "a@localhost ア@example.jp @example.jp"},
    };
    // Both encodings must give the same UTF-8 text once the Shift_JIS output is decoded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string utf8;
        engine::AppendHidingAddresses(c.in, engine::PageEncoding::Utf8, utf8);
        EXPECT_EQ(utf8, c.out);
        std::string cp932;
        engine::AppendHidingAddresses(engine::EncodeCp932(c.in), engine::PageEncoding::ShiftJis,
                                      cp932);
        EXPECT_EQ(engine::DecodeCp932(cp932), c.out);
    }
}

class TextLinksRunTest : public EngineTest {
protected:
    // Every run in this fixture turns link making on.
    TextLinksRunTest() { settings.TextLinks = true; }
};

TEST_F(TextLinksRunTest, OnlyConvertedTextLinesGetLinksNeverRulesOrIndexRows) {
    settings.AutoSepCheck = true;
    // List1 and List2 pair a "----" line with "<HR>", so the whole rule line is replaced and its
    // URL is never linked.
    settings.List1 = {"----"};
    settings.List2 = {"<HR>"};
    settings.FileName = Input("in.txt", {"Message: 1", "Subject: see http://example.jp/s",
                                         "To: a@example.jp", "---- http://example.jp/rule",
                                         "text http://example.jp/t"});
    ASSERT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(PreBlock(Page("Chil0000.htm")),
              (Lines{SubjectLine("Subject: see " +
                                 A("http://example.jp/s", "http://example.jp/s")),
                     "To: " + A("mailto:a@example.jp", "a@example.jp"), "<HR>",
                     "text " + A("http://example.jp/t", "http://example.jp/t")}));
    // The index row keeps the sender and subject as plain text, with no links in them.
    Lines main = Page("out.htm");
    EXPECT_NE(std::find(main.begin(), main.end(),
                        Row(1, " a@example.jp", kNoDate, "Chil0000.htm",
                            " see http://example.jp/s")),
              main.end());
}

} // namespace
} // namespace quorvane::testing
