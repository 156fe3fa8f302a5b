/*
 * Tells files apart by their absolute, normalised path and, for files that exist, by device and
 * inode. FileRegistry keeps two such sets, one for files read and one for files written, so a run
 * can ask whether a path names either. IdentifyFile resolves a relative path against a given
 * folder or the process's current folder. RegularFileError maps a stat mode to 0, EISDIR or a
 * not-a-regular-file code that SystemReason can turn into text.
 */
#include "engine/file_identity.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvane::engine {
namespace {

// Device 2049 and inode 131 give "2049:131".
std::string DiskId(const FileIdentity& file) {
    return std::to_string(file.device) + ':' + std::to_string(file.inode);
}

} // namespace

bool FileExists(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Any type not tested above ends as kIsSocket. stat follows links, so a link is judged by its
// target.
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
    return kIsSocket;
}

int RegularFileErrorAt(const std::string& path) {
    struct stat info {};
    // Returns stat's errno, for example ENOENT, when the path cannot be examined.
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    return RegularFileError(info.st_mode);
}

FileIdentity IdentifyFile(const std::string& path, const std::string& currentFolder) {
    FileIdentity file;
    std::filesystem::path absolute(path);
    if (absolute.is_relative()) {
        // If current_path fails, base is an empty path and absolute stays relative.
        std::error_code error;
        std::filesystem::path base =
            currentFolder.empty() ? std::filesystem::current_path(error)
                                  : std::filesystem::path(currentFolder);
        absolute = base / absolute;
    }
    // lexically_normal does not follow links. With folder "/srv", the path "x/../y.txt" becomes
    // "/srv/y.txt".
    file.normalPath = absolute.lexically_normal().string();
    struct stat info {};
    // stat is given path as passed, so the kernel resolves a relative path against the process's
    // current folder, not against currentFolder.
    if (::stat(path.c_str(), &info) == 0) {
        file.onDisk = true;
        file.device = info.st_dev;
        file.inode = info.st_ino;
    }
    return file;
}

FileRegistry::FileRegistry() {
    std::error_code error;
    currentFolder_ = std::filesystem::current_path(error).string();
}

void FileRegistry::Add(Set& set, const FileIdentity& file) {
    set.paths.insert(file.normalPath);
    if (file.onDisk)
        set.diskIds.insert(DiskId(file));
}

// A hard link or second name of a file on disk matches through the device:inode id even when the
// paths differ.
bool FileRegistry::Holds(const Set& set, const FileIdentity& file) {
    return set.paths.count(file.normalPath) > 0 ||
           (file.onDisk && set.diskIds.count(DiskId(file)) > 0);
}

} // namespace quorvane::engine
