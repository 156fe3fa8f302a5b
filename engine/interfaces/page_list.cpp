/*
 * Stores paths compactly. Each entry holds the number of bytes it shares with the previous path,
 * the length of the rest, and the rest. Every kRestartEvery-th entry shares nothing and has its
 * offset recorded. operator[] decodes from the nearest restart entry, and iteration decodes entry
 * after entry from the start.
 */
#include "engine/interfaces/page_list.h"

#include <algorithm>

namespace quorvane::engine {
namespace {

void AppendNumber(std::size_t number, ByteBuffer& out) {
    // Seven bits per byte, low group first, with the high bit set on every byte but the last: 300
    // becomes 0xAC 0x02.
    while (number >= 0x80) {
        out.Append(static_cast<char>((number & 0x7F) | 0x80));
        number >>= 7;
    }
    out.Append(static_cast<char>(number));
}

std::size_t ReadNumber(std::string_view bytes, std::size_t& at) {
    std::size_t number = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        number |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return number;
    }
}

} // namespace

PageList::PageList(std::initializer_list<std::string_view> paths) {
    for (std::string_view path : paths)
        Add(path);
}

void PageList::Add(std::string_view path) {
    std::size_t shared = 0;
    // A restart entry stores the whole path, so decoding can begin there without the entries
    // before it.
    if (count_ % kRestartEvery == 0) {
        restarts_.push_back(bytes_.Size());
    } else {
        const std::size_t most = std::min(path.size(), last_.size());
        while (shared < most && path[shared] == last_[shared])
            ++shared;
    }
    AppendNumber(shared, bytes_);
    // After "dir/a.htm", "dir/b.htm" is stored as 4, 5, "b.htm".
    AppendNumber(path.size() - shared, bytes_);
    bytes_.Append(path.substr(shared));
    last_.assign(path);
    ++count_;
}

std::size_t PageList::Decode(std::size_t at, std::string& path) const {
    const std::string_view bytes = bytes_.View();
    const std::size_t shared = ReadNumber(bytes, at);
    const std::size_t rest = ReadNumber(bytes, at);
    // The first `shared` bytes still in `path` come from the previous entry, so `path` must hold
    // that entry when this is called.
    path.resize(shared);
    path.append(bytes.substr(at, rest));
    return at + rest;
}

std::string PageList::operator[](std::size_t index) const {
    std::string path;
    std::size_t at = restarts_[index / kRestartEvery];
    // For index 2·kRestartEvery+5 this starts at the third restart entry and decodes six entries.
    for (std::size_t i = index - index % kRestartEvery; i <= index; ++i)
        at = Decode(at, path);
    return path;
}

PageList::Iterator::Iterator(const PageList* list, std::size_t index)
    : list_(list), index_(index) {
    // The iterator carries the previous path, so a full pass decodes each entry only once.
    if (index_ < list_->count_)
        at_ = list_->Decode(0, path_);
}

PageList::Iterator& PageList::Iterator::operator++() {
    if (++index_ < list_->count_)
        at_ = list_->Decode(at_, path_);
    return *this;
}

PageList::Iterator PageList::end() const {
    Iterator end;
    end.index_ = count_;
    return end;
}

PageList PageList::Without(const std::vector<std::string>& paths) const {
    std::vector<std::size_t> dropped;
    for (const std::string& path : paths) {
        // Each given path drops the last entry equal to it that is not yet dropped, so a path
        // given twice drops two equal entries.
        std::size_t last = count_;
        std::size_t index = 0;
        for (const std::string& page : *this) {
            if (page == path && std::find(dropped.begin(), dropped.end(), index) == dropped.end())
                last = index;
            ++index;
        }
        if (last < count_)
            dropped.push_back(last);
    }
    if (dropped.empty())
        return *this;
    PageList kept;
    std::size_t index = 0;
    for (const std::string& page : *this) {
        if (std::find(dropped.begin(), dropped.end(), index) == dropped.end())
            kept.Add(page);
        ++index;
    }
    return kept;
}

std::vector<std::string> PageList::ToVector() const {
    return std::vector<std::string>(begin(), end());
}

bool operator==(const PageList& list, const std::vector<std::string>& paths) {
    return list.size() == paths.size() && std::equal(paths.begin(), paths.end(), list.begin());
}

} // namespace quorvane::engine
