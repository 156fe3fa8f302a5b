/*
 * Keeps a growable block of bytes obtained with malloc and realloc, reporting a size beyond what
 * can be held or a failed allocation as std::bad_alloc.
 */
#include "engine/texts/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace quorvane::engine {
namespace {

constexpr std::size_t kSmallest = 256;
constexpr std::size_t kQuarterGrowthFrom = std::size_t{64} << 20;

} // namespace

ByteBuffer::~ByteBuffer() {
    std::free(data_);
}

ByteBuffer::ByteBuffer(const ByteBuffer& other) {
    Append(other.View());
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    if (this != &other) {
        // Keeps the block already held, so Append reuses it when it is large enough.
        size_ = 0;
        Append(other.View());
    }
    return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void ByteBuffer::Reserve(std::size_t total) {
    if (total <= capacity_)
        return;
    // Doubling, and beyond 64 MiB a quarter more at a time: remapping costs nothing per byte,
    // and what is asked for beyond what is held still counts against a cap on address space.
    std::size_t grown = capacity_ < kSmallest ? kSmallest : capacity_;
    while (grown < total) {
        if (grown > SIZE_MAX / 2)
            throw std::bad_alloc();
        // From a fresh buffer asked for 1000 bytes: 256, 512, 1024. With 64 MiB held and 70 MiB
        // asked: 64 MiB is not below the threshold, so 16 MiB is added, giving 80 MiB.
        grown += grown < kQuarterGrowthFrom ? grown : grown / 4;
    }
    // realloc keeps the old block and its bytes when it fails, so the buffer is unchanged when
    // bad_alloc is thrown.
    void* block = std::realloc(data_, grown);
    if (!block)
        throw std::bad_alloc();
    data_ = static_cast<char*>(block);
    capacity_ = grown;
}

void ByteBuffer::Append(std::string_view bytes) {
    if (bytes.empty())
        return;
    if (bytes.size() > SIZE_MAX - size_)
        throw std::bad_alloc();
    Reserve(size_ + bytes.size());
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

// Makes room for count more bytes and returns where they start; size_ is left as it was.
char* ByteBuffer::Extend(std::size_t count) {
    if (count > SIZE_MAX - size_)
        throw std::bad_alloc();
    Reserve(size_ + count);
    return data_ + size_;
}

void ByteBuffer::Release() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
}

} // namespace quorvane::engine
