#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// True when `body` begins with `prefix`, byte for byte. For texts in code page 932 or UTF-8 (the
// pages' encodings) that equals the test on characters: both start on a character boundary, and
// the first byte of a multi-byte character is never a character of its own. An empty prefix
// matches every body.
[[nodiscard]] inline bool BeginsWith(std::string_view body, std::string_view prefix) {
    return body.size() >= prefix.size() && body.compare(0, prefix.size(), prefix) == 0;
}

// An ordered list of line-start texts in the pages' encoding, searched first entry first. Most
// lines begin with no entry at all; a table of the entries' first bytes rejects them at the cost of
// one lookup.
class PrefixList {
public:
    PrefixList() = default;
    // `entries` in the pages' encoding.
    explicit PrefixList(std::vector<std::string> entries);

    // The index of the first entry at or after `from` with which `body` begins, or -1.
    [[nodiscard]] int Find(std::string_view body, std::size_t from = 0) const {
        if (!hasEmptyEntry_ &&
            (body.empty() || !firstBytes_[static_cast<unsigned char>(body.front())]))
            return -1;
        for (std::size_t i = from; i < entries_.size(); ++i)
            if (BeginsWith(body, entries_[i]))
                return static_cast<int>(i);
        return -1;
    }

    [[nodiscard]] const std::string& Entry(int index) const { return entries_[index]; }
    [[nodiscard]] std::size_t Size() const { return entries_.size(); }

private:
    std::vector<std::string> entries_;
    std::bitset<256> firstBytes_;
    bool hasEmptyEntry_ = false;
};

} // namespace quorvane::engine
