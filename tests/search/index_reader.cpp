/*
 * Reads a built search index back from its script files and answers queries as the search page
 * does, next to a plain scan to compare with. The constructor parses meta.js for the page count,
 * bucket bits and optional version, then loads the row files, the packed text files and every
 * bucket file. It turns each bucket's pair records into sorted page lists keyed by GramKey. Find
 * narrows all pages by intersecting those lists and, where a term is longer than two characters,
 * confirms each page with HoldsAll, the same test ScanTexts applies to every page. QueryTerms
 * gives the folded terms that both take.
 */
#include "tests/search/index_reader.h"

#include "engine/texts/cp932.h"
#include "search/js_text.h"
#include "search/search_index.h"
#include "search/text_folding.h"
#include "search/text_packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace quorvane::testing {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads one number made of five-bit digits, lowest digit first. A digit whose index in
// kNumberAlphabet is 32 or more carries bits and says more follow; one below 32 ends the number.
// Indexes 33 then 1 give 1 | 1 << 5 = 33, and pos ends just after the last digit.
std::uint64_t ReadNumber(const std::string& data, std::size_t& pos) {
    std::uint64_t value = 0;
    int shift = 0;
    for (;;) {
        const std::size_t digit = search::kNumberAlphabet.find(data.at(pos++));
        value |= static_cast<std::uint64_t>(digit & 31) << shift;
        shift += 5;
        if (digit < 32)
            return value;
    }
}

// The lines of `text` joined as the index reads them: empty lines between two that show
// something are a blank.
std::string Joined(const std::string& text) {
    std::string joined;
    bool emptyLine = false;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end == start) {
            emptyLine = true;
        } else {
            // A blank goes in only where empty lines come between two shown lines. So "a\n\nb"
            // gives "a b" and "a\nb" gives "ab", while empty lines at the start add nothing
            // because joined is still empty.
            if (emptyLine && !joined.empty())
                joined += ' ';
            emptyLine = false;
            joined.append(text, start, end - start);
        }
        start = end + 1;
    }
    return joined;
}

bool HoldsAll(const std::string& text, const std::vector<std::u32string>& terms) {
    // Terms must already be folded, since they are matched against the folded joined text; an
    // empty list of terms holds for any text.
    const std::u32string folded = search::Folded(Joined(text));
    return std::all_of(terms.begin(), terms.end(), [&](const std::u32string& term) {
        return folded.find(term) != std::u32string::npos;
    });
}

} // namespace

std::vector<std::string> JsStrings(const std::string& script) {
    std::vector<std::string> strings;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '"')
            continue;
        std::string s;
        for (++i; i < script.size() && script[i] != '"'; ++i) {
            if (script[i] != '\\') {
                s += script[i];
                continue;
            }
            const char e = script.at(++i);
            if (e == 'u') {
                char32_t c =
                    static_cast<char32_t>(std::stoul(script.substr(i + 1, 4), nullptr, 16));
                engine::AppendUtf8(c, s);
                i += 4;
            } else {
                s += e == 'n' ? '\n' : e;
            }
        }
        strings.push_back(std::move(s));
    }
    return strings;
}

IndexReader::IndexReader(const std::filesystem::path& folder) {
    const std::string meta = ReadAll(folder / "meta.js");
    std::smatch m;
    if (!std::regex_search(meta, m, std::regex("pages:(\\d+),bucketBits:(\\d+)"))) {
        ADD_FAILURE() << "meta.js: " << meta;
        return;
    }
    pages_ = static_cast<std::uint32_t>(std::stoul(m[1]));
    std::smatch v;
    // When meta.js names a version, every data file name carries it as a suffix, as in r0-2.js.
    const std::string version =
        std::regex_search(meta, v, std::regex("version:(\\d+)")) ? "-" + v[1].str() : "";
    bucketBits_ = static_cast<std::uint32_t>(std::stoul(m[2]));
    for (std::uint32_t r = 0; r * search::kRowsPerFile < pages_; ++r) {
        std::vector<std::string> fields =
            JsStrings(ReadAll(folder / ("r" + std::to_string(r) + version + ".js")));
        for (std::size_t k = 0; k + 3 < fields.size(); k += 4)
            rows_.push_back({fields[k], fields[k + 1], fields[k + 2], fields[k + 3]});
    }
    // Text files are read until every page has a text or the next file is missing. Each file must
    // hold exactly one packed string, which unpacks into page texts in order.
    for (std::uint32_t t = 0; texts_.size() < pages_; ++t) {
        const auto path = folder / ("t" + std::to_string(t) + version + ".js");
        if (!std::filesystem::exists(path))
            break;
        std::vector<std::string> packed = JsStrings(ReadAll(path));
        std::vector<std::string> pages;
        EXPECT_EQ(packed.size(), 1u) << path;
        EXPECT_TRUE(!packed.empty() && search::UnpackTexts(packed[0], pages)) << path;
        for (std::string& text : pages)
            texts_.push_back(std::move(text));
    }
    EXPECT_EQ(rows_.size(), pages_);
    EXPECT_EQ(texts_.size(), pages_);
    for (std::uint32_t b = 0; b < (1u << bucketBits_); ++b) {
        const std::string file = ReadAll(folder / ("b" + std::to_string(b) + version + ".js"));
        bucketSizes_.push_back(file.size());
        const std::vector<std::string> strings = JsStrings(file);
        if (strings.size() != 1) {
            ADD_FAILURE() << "bucket " << b;
            continue;
        }
        const std::string& data = strings[0];
        // Each record holds the pair's two characters, its page count, the byte length of its page
        // list, and then count page deltas.
        for (std::size_t pos = 0; pos < data.size();) {
            const auto first = static_cast<char32_t>(ReadNumber(data, pos));
            const auto second = static_cast<char32_t>(ReadNumber(data, pos));
            const std::uint64_t count = ReadNumber(data, pos);
            const std::uint64_t length = ReadNumber(data, pos);
            const std::size_t end = pos + length;
            // A pair belongs in the bucket named by the top bucketBits bits of its hash, or in
            // bucket 0 when there is only one bucket.
            EXPECT_EQ(bucketBits_ == 0 ? 0 : search::GramHash(first, second) >> (32 - bucketBits_),
                      b);
            std::vector<std::uint32_t>& list = lists_[search::GramKey(first, second)];
            // Pages are stored as gaps from the page before, starting from -1, so deltas 1 and 3
            // give pages 0 and 3.
            std::int64_t page = -1;
            for (std::uint64_t k = 0; k < count; ++k) {
                page += static_cast<std::int64_t>(ReadNumber(data, pos));
                list.push_back(static_cast<std::uint32_t>(page));
            }
            EXPECT_EQ(pos, end);
        }
    }
}

std::vector<std::uint32_t> IndexReader::List(char32_t first, char32_t second) const {
    auto found = lists_.find(search::GramKey(first, second));
    return found == lists_.end() ? std::vector<std::uint32_t>() : found->second;
}

std::vector<std::uint32_t> IndexReader::Find(const std::vector<std::u32string>& terms) const {
    std::vector<std::uint32_t> pages(pages_);
    for (std::uint32_t p = 0; p < pages_; ++p)
        pages[p] = p;
    bool confirm = false;
    for (const std::u32string& term : terms) {
        std::vector<std::vector<std::uint32_t>> lists;
        // A one-character term is looked up as the pair of it and 0. A longer term gives one list
        // per adjacent pair, so 東京都 needs both 東京 and 京都.
        if (term.size() == 1)
            lists.push_back(List(term[0], 0));
        for (std::size_t i = 0; i + 1 < term.size(); ++i)
            lists.push_back(List(term[i], term[i + 1]));
        confirm = confirm || term.size() > 2;
        for (const auto& list : lists) {
            std::vector<std::uint32_t> both;
            std::set_intersection(pages.begin(), pages.end(), list.begin(), list.end(),
                                  std::back_inserter(both));
            pages.swap(both);
        }
    }
    // Pairs alone cannot tell 京都と東京 from a page that holds 東京都. So when any term is longer than
    // two characters, every remaining page is checked for all terms in its text; shorter terms are
    // answered from the lists alone.
    if (confirm)
        std::erase_if(pages, [&](std::uint32_t p) { return !HoldsAll(texts_[p], terms); });
    return pages;
}

std::uint64_t IndexReader::BucketBytes(const std::vector<std::u32string>& terms) const {
    std::vector<std::uint32_t> files;
    for (const std::u32string& term : terms) {
        // A one-character term loads the bucket of its pair with 0, and a longer term loads one
        // bucket per adjacent pair; buckets that repeat are counted once.
        for (std::size_t i = 0; i < std::max<std::size_t>(term.size(), 2) - 1; ++i) {
            const std::uint32_t hash =
                search::GramHash(term[i], term.size() == 1 ? 0 : term[i + 1]);
            files.push_back(bucketBits_ == 0 ? 0 : hash >> (32 - bucketBits_));
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    std::uint64_t bytes = 0;
    for (std::uint32_t f : files)
        bytes += bucketSizes_[f];
    return bytes;
}

std::vector<std::uint32_t> ScanTexts(const std::vector<std::string>& texts,
                                     const std::vector<std::u32string>& terms) {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t p = 0; p < texts.size(); ++p)
        if (HoldsAll(texts[p], terms))
            pages.push_back(p);
    return pages;
}

std::vector<std::u32string> QueryTerms(const std::string& query) {
    const std::u32string folded = search::Folded(query);
    std::vector<std::u32string> terms;
    std::u32string term;
    bool quoted = false;
    for (char32_t c : folded) {
        // A double quote toggles quoting and, like an unquoted blank, ends the current term. The
        // query is folded first, so full-width blanks and tabs separate terms too: a "b c"d gives
        // the terms a, b c and d.
        if (c == U'"' || (c == U' ' && !quoted)) {
            if (c == U'"')
                quoted = !quoted;
            if (!term.empty())
                terms.push_back(term);
            term.clear();
        } else {
            term += c;
        }
    }
    if (!term.empty())
        terms.push_back(term);
    return terms;
}

} // namespace quorvane::testing
