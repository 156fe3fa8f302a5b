#pragma once

#include <array>
#include <iosfwd>
#include <streambuf>

namespace quorvane::cli {

// Standard output as the batch converter writes it: straight to the descriptor through a
// buffer of its own, keeping the system's reason for the first write that failed (a stream
// keeps only that something failed). After a failure every further write fails at once.
//   DescriptorOutput buffer(STDOUT_FILENO);
//   std::ostream out(&buffer);
class DescriptorOutput final : public std::streambuf {
public:
    // `fd` may be -1 for a descriptor that was closed: every write then fails with EBADF.
    explicit DescriptorOutput(int fd);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The errno of the first write that failed; 0 while every write went through.
    [[nodiscard]] int Error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool WriteBuffered();

    int fd_;
    int error_ = 0;
    std::array<char, 65536> buffer_{};
};

// The exit status once everything has been written: `out` is flushed, and when a write to it
// failed, one line on `err` says so, with the system's reason when `out` writes through a
// DescriptorOutput, and a `status` of 0 becomes 1; a status that already tells of a failure
// stays.
[[nodiscard]] int ConfirmOutput(int status, std::ostream& out, std::ostream& err);

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is closed, so that no
// file the program opens takes its place: a page that became descriptor 2 would receive the
// messages meant for the terminal.
void KeepStandardDescriptorsTaken();

} // namespace quorvane::cli
