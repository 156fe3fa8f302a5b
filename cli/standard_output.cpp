/*
 * Writes standard output straight to a descriptor through DescriptorOutput's buffer and keeps the
 * errno of the first failed write. ConfirmOutput, called once all output is done, can then give
 * that reason alongside the failure the stream records. KeepStandardDescriptorsTaken fills closed
 * standard descriptors with /dev/null.
 */
#include "cli/standard_output.h"

#include "engine/context/run_messages.h"

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <unistd.h>

namespace quorvane::cli {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::WriteBuffered() {
    const char* next = pbase();
    // A partial write moves `next` on and the loop goes round again, and EINTR retries. Any other
    // error ends the loop and drops the rest of the buffer. Once error_ is set, no later call
    // writes anything.
    while (error_ == 0 && next < pptr()) {
        ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
        if (written >= 0)
            next += written;
        else if (errno != EINTR)
            error_ = errno;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
    if (!WriteBuffered())
        return traits_type::eof();
    // The buffer was just emptied, so there is room for `ch`; an eof argument only asks for a
    // flush.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int DescriptorOutput::sync() {
    return WriteBuffered() ? 0 : -1;
}

int ConfirmOutput(int status, std::ostream& out, std::ostream& err) {
    out.flush();
    if (out)
        return status;
    err << "quorvane-convert: cannot write to standard output";
    if (const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
        descriptor && descriptor->Error() != 0)
        err << ": " << engine::SystemReason(descriptor->Error());
    err << '\n' << std::flush;
    // A status that is already non-zero stays, so 2 stays 2; only 0 becomes 1.
    return status == 0 ? 1 : status;
}

void KeepStandardDescriptorsTaken() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", O_RDWR); // takes the lowest free descriptor: this one
}

} // namespace quorvane::cli
