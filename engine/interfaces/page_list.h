#pragma once

#include "engine/texts/byte_buffer.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// The paths of the pages a run wrote, in order. A split archive writes a million pages whose
// paths differ only in their last characters, so each path is kept as what it shares with the
// path before it and the bytes that follow: a few bytes a page instead of a string of its own.
// Every 64th path is kept whole, so that any one can be read without decoding the list from its
// start.
//   PageList pages;
//   pages.Add("/web/log.htm");
//   pages.Add("/web/Chil0000.htm");     // kept as 5 shared bytes and "Chil0000.htm"
//   for (const std::string& page : pages) ...
class PageList {
public:
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        Iterator() = default;
        // The path stays valid until the iterator moves on.
        const std::string& operator*() const { return path_; }
        const std::string* operator->() const { return &path_; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        friend class PageList;
        Iterator(const PageList* list, std::size_t index);

        const PageList* list_ = nullptr;
        std::size_t index_ = 0;
        std::size_t at_ = 0; // where the next path's bytes begin
        std::string path_;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;
    using value_type = std::string;

    PageList() = default;
    PageList(std::initializer_list<std::string_view> paths);

    void Add(std::string_view path);
    // The list without the last path equal to each of `paths` (those it holds).
    [[nodiscard]] PageList Without(const std::vector<std::string>& paths) const;

    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    // The path at `index` (less than size()).
    [[nodiscard]] std::string operator[](std::size_t index) const;
    [[nodiscard]] std::string front() const { return (*this)[0]; }
    [[nodiscard]] std::string back() const { return (*this)[count_ - 1]; }
    [[nodiscard]] Iterator begin() const { return Iterator(this, 0); }
    [[nodiscard]] Iterator end() const;
    [[nodiscard]] std::vector<std::string> ToVector() const;

    friend bool operator==(const PageList& list, const std::vector<std::string>& paths);

private:
    static constexpr std::size_t kRestartEvery = 64;

    // Reads the path whose bytes begin at `at` into `path`, which holds the path before it;
    // returns where the next one begins.
    std::size_t Decode(std::size_t at, std::string& path) const;

    ByteBuffer bytes_;
    std::vector<std::uint64_t> restarts_; // where every 64th path begins
    std::string last_;
    std::size_t count_ = 0;
};

} // namespace quorvane::engine
