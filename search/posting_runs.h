#pragma once

#include "engine/files/scratch_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::search {

// The postings of one character or pair as they are set aside in a sorted run and merged back:
// its key (see GramKey), the hash that sorts it into its bucket file, and its page list.
struct Entry {
    std::uint64_t key = 0;
    std::uint32_t hash = 0;
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::string data; // gaps between pages (the first from -1) as AppendNumber writes them
};

// The order of entries in runs and in bucket files: by hash, then by key.
[[nodiscard]] bool Before(const Entry& a, const Entry& b);

// The first page of a list, from its first gap, which counts from -1; `length` is set to the
// size of that gap's number.
[[nodiscard]] std::uint32_t FirstPage(const std::string& data, std::size_t& length);

// Appends `next`, whose pages all follow `into`'s, to `into`.
void Join(Entry& into, const Entry& next);

// Appends `entry` to a run. Returns 0 or an errno value.
[[nodiscard]] int AppendEntry(engine::ScratchFile& run, const Entry& entry);

// Reads back one run of sorted entries.
class RunReader {
public:
    explicit RunReader(const engine::ScratchFile& file) : file_(file) {}
    // Reads the next entry; false at the end or on an error (`error` set).
    bool Next(Entry& entry, int& error);

private:
    bool Read(char* to, std::size_t size, int& error);

    const engine::ScratchFile& file_;
    std::uint64_t offset_ = 0;
    std::vector<char> block_;
    std::size_t pos_ = 0;
};

} // namespace quorvane::search
