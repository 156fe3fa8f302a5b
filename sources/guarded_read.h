#pragma once

#include <cerrno>
#include <new>

namespace quorvane::sources {

// Runs `read`, one read of a line, unless `error` is already set; running out of memory (a
// line or message longer than memory holds) ends the text with ENOMEM rather than with an
// exception out of the library.
template <typename Read> bool ReadGuarded(int& error, Read&& read) {
    if (error != 0)
        return false;
    try {
        return read();
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        return false;
    }
}

} // namespace quorvane::sources
