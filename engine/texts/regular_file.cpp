/*
 * Sorts a file by its stat mode into 0 for a regular file or a code naming what else it is;
 * RegularFileErrorAt runs stat first and passes on its errno when that fails.
 */
#include "engine/texts/regular_file.h"

#include <cerrno>
#include <sys/stat.h>

namespace quorvane::engine {

int RegularFileError(mode_t mode) {
    if (S_ISREG(mode))
        return 0;
    if (S_ISDIR(mode))
        return EISDIR;
    if (S_ISFIFO(mode))
        return kIsPipe;
    if (S_ISCHR(mode))
        return kIsCharacterDevice;
    if (S_ISBLK(mode))
        return kIsBlockDevice;
    // Any other file type, a socket among them, ends here.
    return kIsSocket;
}

int RegularFileErrorAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    return RegularFileError(info.st_mode);
}

} // namespace quorvane::engine
