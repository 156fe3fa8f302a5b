#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane::sources {

// Bytes appended to in memory mapped for them, grown with mremap: the kernel moves the pages
// instead of copying them, so a buffer of any size takes no more than its own size while it
// grows (a std::string takes its old and its new size at once). For lines of hundreds of
// megabytes. Throws std::bad_alloc when memory runs out.
class MappedBuffer {
public:
    MappedBuffer() = default;
    ~MappedBuffer();
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    void Append(std::string_view bytes);
    void Clear() { size_ = 0; }
    [[nodiscard]] std::string_view View() const { return {data_, size_}; }
    [[nodiscard]] bool Empty() const { return size_ == 0; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace quorvane::sources
