#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// Bytes a run must keep until its end but need not hold in memory (the texts of a thread page
// of a million messages): appended in blocks to a temporary file, read back where asked. The
// file is made only when the first block is full, in the folder for temporary files (TMPDIR,
// else /tmp), without a name where the file system allows it (O_TMPFILE), and otherwise removed
// right after it is made, so nothing of it is left however the program ends.
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Appends `bytes`. Returns 0, or the errno value of a failure to make or write the file
    // (the bytes are then lost, and so are any appended later).
    [[nodiscard]] int Append(std::string_view bytes);
    // Reads up to `size` bytes from `offset` into `out`, fewer where the bytes end. Returns 0 or
    // an errno value.
    [[nodiscard]] int ReadAt(std::uint64_t offset, std::size_t size, std::vector<char>& out) const;
    // The number of bytes appended.
    [[nodiscard]] std::uint64_t Size() const { return written_ + buffer_.size(); }
    // Forgets every byte; the file, if any, is kept for the next ones.
    void Clear();

private:
    int Flush();

    int fd_ = -1;
    int error_ = 0;
    std::uint64_t written_ = 0; // bytes in the file; the rest is in buffer_
    std::vector<char> buffer_;
};

} // namespace quorvane::engine
