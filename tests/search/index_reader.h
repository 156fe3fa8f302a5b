#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quorvane::testing {

// Reads an index that the search builder wrote back, as the search page's script reads it, so
// that tests can ask it what the script would find.
class IndexReader {
public:
    // Reads every file of the folder; a file that is not as written fails the test.
    explicit IndexReader(const std::filesystem::path& folder);

    struct Row {
        std::string name, subject, sender, date;
    };
    [[nodiscard]] std::uint32_t Pages() const { return pages_; }
    [[nodiscard]] const Row& RowOf(std::uint32_t page) const { return rows_.at(page); }
    [[nodiscard]] const std::string& TextOf(std::uint32_t page) const { return texts_.at(page); }

    // The pages the index offers for the folded `terms`, confirmed in their texts where a term
    // is longer than a pair, as the script does.
    [[nodiscard]] std::vector<std::uint32_t> Find(const std::vector<std::u32string>& terms) const;

    // The bytes of the files a search for `terms` loads before it confirms anything.
    [[nodiscard]] std::uint64_t BucketBytes(const std::vector<std::u32string>& terms) const;

private:
    std::vector<std::uint32_t> List(char32_t first, char32_t second) const;

    std::uint32_t pages_ = 0;
    std::uint32_t bucketBits_ = 0;
    std::vector<Row> rows_;
    std::vector<std::string> texts_;
    std::map<std::uint64_t, std::vector<std::uint32_t>> lists_;
    std::vector<std::uint64_t> bucketSizes_;
};

// The strings of a script that the builder wrote, unescaped.
[[nodiscard]] std::vector<std::string> JsStrings(const std::string& script);

// The plain reference: the pages whose folded text (lines joined) holds every term.
[[nodiscard]] std::vector<std::uint32_t> ScanTexts(const std::vector<std::string>& texts,
                                                   const std::vector<std::u32string>& terms);

// The folded terms of a query, as the search page parses it: blanks separate terms, a term in
// double quotes may hold blanks.
[[nodiscard]] std::vector<std::u32string> QueryTerms(const std::string& query);

} // namespace quorvane::testing
