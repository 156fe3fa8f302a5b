// Helps the browser test of the search: makes a mail archive, the table of folded characters
// the search page's script must agree with, the queries, and the plain reference's answers.
//
//   search_test_tool archive PATH BYTES       a generated mbox archive of about BYTES
//   search_test_tool fold-table PATH.js       every character whose folded form differs, as
//                                             QS_FOLDS = [[code point, "folded"], ...]
//   search_test_tool queries FOLDER COUNT     COUNT queries taken from the index's texts
//   search_test_tool reference FOLDER         for each query on stdin, one line: the number of
//                                             pages that hold it, then their names (at most 50)
//   search_test_tool long-line FOLDER         the longest paragraph of a page's body in the
//                                             middle of the archive, as a reader would paste it

#include "bench/mail_archive_generator.h"
#include "engine/texts/cp932.h"
#include "search/js_text.h"
#include "search/text_folding.h"
#include "tests/search/index_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <random>

using namespace quorvane;

namespace {

int FoldTable(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "var QS_FOLDS = [\n";
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string utf8;
        engine::AppendUtf8(c, utf8);
        const std::u32string folded = search::Folded(utf8);
        if (folded.size() == 1 && folded[0] == c)
            continue;
        std::string text;
        for (char32_t f : folded)
            engine::AppendUtf8(f, text);
        std::string literal;
        search::AppendJsString(text, literal);
        out << "[" << static_cast<std::uint32_t>(c) << "," << literal << "],\n";
    }
    // Clusters: a character and the marks that join it.
    for (const char* cluster : {"か\u3099", "ｶﾞ", "ﾊﾟ", "e\u0301", "A\u030A", "ß\u0301", "ｳﾞ"}) {
        std::string text;
        for (char32_t f : search::Folded(cluster))
            engine::AppendUtf8(f, text);
        std::string in;
        std::string literal;
        search::AppendJsString(cluster, in);
        search::AppendJsString(text, literal);
        out << "[" << in << "," << literal << "],\n";
    }
    out << "];\n";
    return out ? 0 : 1;
}

// Queries of one to eight characters cut from the pages' texts, with the forms readers type:
// full-width Latin, two terms, a quoted term, and a term no page holds.
int Queries(const std::string& folder, int count) {
    quorvane::testing::IndexReader reader(folder);
    std::mt19937 random(7);
    int made = 0;
    const char* fixed[] = {"ＯＫ", "お知らせ 会議室", "\"読書会 の\"", "ﾀｶﾅ", "存在しない語",
                           "MAIL", "x < y",           "A&B",           "①",   "http"};
    for (const char* query : fixed)
        if (made++ < count)
            std::cout << query << '\n';
    while (made < count && reader.Pages() > 0) {
        const std::string& text =
            reader.TextOf(static_cast<std::uint32_t>(random() % reader.Pages()));
        std::u32string chars;
        for (std::size_t i = 0; i < text.size();) {
            char32_t c;
            std::size_t length = engine::DecodeUtf8Sequence(std::string_view(text).substr(i), c);
            i += length ? length : 1;
            if (length && c > ' ')
                chars += c;
        }
        if (chars.size() < 8)
            continue;
        const std::size_t length = 1 + random() % 8;
        const std::size_t at = random() % (chars.size() - length);
        std::string query;
        for (std::size_t k = at; k < at + length; ++k)
            engine::AppendUtf8(chars[k], query);
        if (query.find('"') != std::string::npos)
            continue;
        std::cout << query << '\n';
        ++made;
    }
    return 0;
}

// The longest run of lines of a body, joined as a search box joins a pasted paragraph, up to
// 400 characters: its pairs take most of the index's buckets.
int LongLine(const std::string& folder) {
    quorvane::testing::IndexReader reader(folder);
    if (reader.Pages() == 0)
        return 1;
    const std::string& text = reader.TextOf(reader.Pages() / 2);
    std::string longest;
    std::string run;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.empty() || line.find(": ") != std::string::npos)
            run.clear();
        else
            run += line;
        if (run.size() > longest.size())
            longest = run;
        start = end + 1;
    }
    std::u32string chars;
    for (std::size_t i = 0; i < longest.size() && chars.size() < 400;) {
        char32_t c;
        const std::size_t length = engine::DecodeUtf8Sequence(std::string_view(longest).substr(i), c);
        i += length ? length : 1;
        if (length && c != '"')
            chars += c;
    }
    std::string out;
    for (char32_t c : chars)
        engine::AppendUtf8(c, out);
    std::cout << out << '\n';
    return 0;
}

int Reference(const std::string& folder) {
    quorvane::testing::IndexReader reader(folder);
    std::vector<std::string> texts;
    for (std::uint32_t p = 0; p < reader.Pages(); ++p)
        texts.push_back(reader.TextOf(p));
    std::string query;
    while (std::getline(std::cin, query)) {
        const std::vector<std::uint32_t> pages =
            quorvane::testing::ScanTexts(texts, quorvane::testing::QueryTerms(query));
        std::cout << pages.size();
        for (std::size_t k = 0; k < pages.size() && k < 50; ++k)
            std::cout << ' ' << reader.RowOf(pages[k]).name;
        std::cout << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "archive") {
        bench::MailArchiveShape shape;
        shape.targetBytes = std::stoull(args[2]);
        return bench::GenerateMailArchive(args[1], shape) == 0 ? 1 : 0;
    }
    if (args.size() == 2 && args[0] == "fold-table")
        return FoldTable(args[1]);
    if (args.size() == 3 && args[0] == "queries")
        return Queries(args[1], std::stoi(args[2]));
    if (args.size() == 2 && args[0] == "long-line")
        return LongLine(args[1]);
    if (args.size() == 2 && args[0] == "reference")
        return Reference(args[1]);
    std::cerr << "usage: search_test_tool archive|fold-table|queries|long-line|reference ...\n";
    return 2;
}
