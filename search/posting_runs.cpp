/*
 * Orders, splices, writes and reads back the posting entries that a sorted run holds. AppendEntry
 * writes an entry as a 28-byte header (key, hash, count, first, last, data length, each in the
 * machine's byte order) and then its gap data; RunReader::Next reads the same layout back through
 * blocks of the run file. Join uses FirstPage to re-base the first gap of a later list of one key.
 */
#include "search/posting_runs.h"

#include "search/js_text.h"

#include <algorithm>
#include <cstring>

namespace quorvane::search {

bool Before(const Entry& a, const Entry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
}

// Decodes only the first number: each character adds its low five bits at the next shift, and one
// below 32 ends it. For page 40 the list starts "f1" (41 = 9 + 32), giving 41, length 2 and page
// 40; empty data leaves 0, which wraps to 0xFFFFFFFF.
std::uint32_t FirstPage(const std::string& data, std::size_t& length) {
    std::uint64_t value = 0;
    int shift = 0;
    for (length = 0; length < data.size(); ++length) {
        const auto digit = static_cast<std::uint64_t>(kNumberAlphabet.find(data[length]));
        value |= (digit & 31) << shift;
        shift += 5;
        if (digit < 32) {
            ++length;
            break;
        }
    }
    return static_cast<std::uint32_t>(value - 1);
}

void Join(Entry& into, const Entry& next) {
    std::size_t length = 0;
    const std::uint32_t first = FirstPage(next.data, length);
    // The first page of `next` becomes a gap from `into`'s last page, and the rest of `next`'s
    // data is already gaps and is kept as it stands: last 10 and next first 15 give "5".
    AppendNumber(first - into.last, into.data);
    into.data.append(next.data, length);
    into.count += next.count;
    into.last = next.last;
}

int AppendEntry(engine::ScratchFile& run, const Entry& e) {
    // Layout by offset: key 0, hash 8, count 12, first 16, last 20, data length 24; Next must read
    // the same offsets.
    std::string header(28, '\0');
    const auto length = static_cast<std::uint32_t>(e.data.size());
    std::memcpy(header.data(), &e.key, 8);
    std::memcpy(header.data() + 8, &e.hash, 4);
    std::memcpy(header.data() + 12, &e.count, 4);
    std::memcpy(header.data() + 16, &e.first, 4);
    std::memcpy(header.data() + 20, &e.last, 4);
    std::memcpy(header.data() + 24, &length, 4);
    if (int error = run.Append(header))
        return error;
    return run.Append(e.data);
}

bool RunReader::Next(Entry& entry, int& error) {
    char header[28];
    // A false return here with `error` still 0 is the end of the run.
    if (!Read(header, sizeof header, error))
        return false;
    std::uint32_t length;
    std::memcpy(&entry.key, header, 8);
    std::memcpy(&entry.hash, header + 8, 4);
    std::memcpy(&entry.count, header + 12, 4);
    std::memcpy(&entry.first, header + 16, 4);
    std::memcpy(&entry.last, header + 20, 4);
    std::memcpy(&length, header + 24, 4);
    entry.data.resize(length);
    return Read(entry.data.data(), length, error);
}

bool RunReader::Read(char* to, std::size_t size, int& error) {
    while (size > 0) {
        // A block is refilled only once used up, 64 KiB at a time from offset_; a false return
        // with `error` 0 means the file ended, even partway through an entry.
        if (pos_ == block_.size()) {
            if (offset_ >= file_.Size())
                return false;
            if ((error = file_.ReadAt(offset_, 64 << 10, block_)) != 0 || block_.empty())
                return false;
            offset_ += block_.size();
            pos_ = 0;
        }
        const std::size_t n = std::min(size, block_.size() - pos_);
        std::memcpy(to, block_.data() + pos_, n);
        pos_ += n;
        to += n;
        size -= n;
    }
    return true;
}

} // namespace quorvane::search
