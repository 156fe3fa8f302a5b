#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane::engine {

// Bytes that grow at their end, for what may become as large as a line without end or the
// bookkeeping of a long run. The block is malloc'd and grown with realloc, which moves a large
// block by remapping its pages instead of copying them, so growing never holds the bytes twice
// (a std::string holds old and new storage at once while it grows). Throws std::bad_alloc when
// memory runs out, like the standard containers.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    void Append(std::string_view bytes);
    void Append(char byte) { Append(std::string_view(&byte, 1)); }
    // Makes room for `count` more bytes at the end and returns where they go; Commit tells how
    // many of them were written.
    [[nodiscard]] char* Extend(std::size_t count);
    void Commit(std::size_t count) { size_ += count; }
    // Drops the bytes from `size` on.
    void Truncate(std::size_t size) {
        if (size < size_)
            size_ = size;
    }
    // Empties the buffer; a block larger than `keep` bytes is given back.
    void Clear(std::size_t keep = 0) {
        size_ = 0;
        if (capacity_ > keep)
            Release();
    }

    [[nodiscard]] std::string_view View() const { return {data_, size_}; }
    [[nodiscard]] const char* Data() const { return data_; }
    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] bool Empty() const { return size_ == 0; }

private:
    void Reserve(std::size_t total);
    void Release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace quorvane::engine
