#pragma once

#include <string>
#include <sys/types.h>

namespace quorvane::engine {

// Why a file is not a text the run can read, where errno has no word for it. The values are
// negative, so they never meet an errno value; SystemReason names them.
enum NotRegularFile : int {
    kIsPipe = -1,
    kIsCharacterDevice = -2,
    kIsBlockDevice = -3,
    kIsSocket = -4,
};

// 0 for a regular file, EISDIR for a folder, one of NotRegularFile for the rest: a pipe would
// make the run wait for ever, and a device such as /dev/zero never ends.
[[nodiscard]] int RegularFileError(mode_t mode);

// RegularFileError of the file at `path` (following links), or the errno value of stat.
[[nodiscard]] int RegularFileErrorAt(const std::string& path);

} // namespace quorvane::engine
