/*
 * Grows MappedBuffer's anonymous private mapping: Append maps pages on first need and enlarges
 * them with mremap, which may move them, and the destructor unmaps the whole capacity.
 */
#include "sources/mapped_buffer.h"

#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace quorvane::sources {

MappedBuffer::~MappedBuffer() {
    if (data_)
        ::munmap(data_, capacity_);
}

void MappedBuffer::Append(std::string_view bytes) {
    if (size_ + bytes.size() > capacity_) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        // Grows by at least a quarter, rounded up to whole pages: with 4 KiB pages a need of 10000
        // bytes maps 12288.
        std::size_t wanted = std::max(size_ + bytes.size(), capacity_ + capacity_ / 4);
        wanted = (wanted + page - 1) / page * page;
        void* grown = data_ ? ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE)
                            : ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        capacity_ = wanted;
    }
    if (!bytes.empty())
        std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

} // namespace quorvane::sources
