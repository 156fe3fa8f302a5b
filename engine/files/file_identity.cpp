/*
 * Identifies files by absolute, normalised path and, for existing files, by device and inode.
 * AbsoluteNormalPath joins paths that are already plain by simple concatenation and leaves every
 * other path to std::filesystem. FileRegistry takes the current folder once at construction and
 * uses it in Identify and IdentifyAbsent. Files read are kept as sets of strings. Pages written
 * are kept as 64-bit keys in a KeySet: one key for the path and, when the file exists, one for its
 * identity on disk. IsWritten tests either key.
 */
#include "engine/files/file_identity.h"

#include <cerrno>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvane::engine {
namespace {

std::string DiskId(const FileIdentity& file) {
    return std::to_string(file.device) + ':' + std::to_string(file.inode);
}

// Keys of a path and of an identity on disk, told apart in one set.
std::uint64_t PathKey(const FileIdentity& file) {
    // The path key comes from KeyOf with 0 as its second argument.
    return KeyOf(file.normalPath, 0);
}

std::uint64_t DiskKey(const FileIdentity& file) {
    // The device is XORed with a fixed constant and mixed, then combined with the inode and mixed
    // again, so the disk key comes from a different computation than the path key.
    return MixBits(MixBits(static_cast<std::uint64_t>(file.device) ^ 0x6469736bULL) ^
                   static_cast<std::uint64_t>(file.inode));
}

// True when `path` has no "." or ".." part, no empty part and no "/" at its end: such a path
// is normal as it stands. Page names are, and a split archive identifies thousands of them.
bool IsPlainPath(std::string_view path) {
    if (path.empty() || path.back() == '/')
        return false;
    std::size_t start = path.front() == '/' ? 1 : 0;
    // The loop ends when start passes the end. For "a/b", the part "b" ends at size, so start
    // becomes size + 1. "a//b" fails on its empty part, and "/" fails on its final slash.
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string AbsoluteNormalPath(const std::string& path, const std::string& currentFolder) {
    const bool relative = path.empty() || path.front() != '/';
    // Plain case: "p/1.html" with folder "/srv/out" gives "/srv/out/p/1.html", and with folder "/"
    // gives "/p/1.html". An empty folder is not plain, so it takes the std::filesystem route with
    // the process's current folder.
    if (IsPlainPath(path) && (!relative || IsPlainPath(currentFolder) || currentFolder == "/"))
        return !relative ? path : currentFolder == "/" ? "/" + path : currentFolder + "/" + path;
    std::filesystem::path absolute(path);
    if (absolute.is_relative()) {
        std::error_code error;
        std::filesystem::path base =
            currentFolder.empty() ? std::filesystem::current_path(error)
                                  : std::filesystem::path(currentFolder);
        absolute = base / absolute;
    }
    return absolute.lexically_normal().string();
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

FileIdentity IdentifyFile(const std::string& path, const std::string& currentFolder) {
    FileIdentity file;
    file.normalPath = AbsoluteNormalPath(path, currentFolder);
    struct stat info {};
    // stat is given path as passed, so a relative path is resolved by the kernel against the
    // process's current folder.
    if (::stat(path.c_str(), &info) == 0) {
        file.onDisk = true;
        file.device = info.st_dev;
        file.inode = info.st_ino;
    }
    return file;
}

// Skips stat, so onDisk stays false and only the path key can match. This saves one system call
// for each page that is known not to exist.
FileIdentity FileRegistry::IdentifyAbsent(const std::string& path) const {
    FileIdentity file;
    file.normalPath = AbsoluteNormalPath(path, currentFolder_);
    return file;
}

FileRegistry::FileRegistry() {
    std::error_code error;
    currentFolder_ = std::filesystem::current_path(error).string();
}

// Serves the read set, which stores full strings instead of keys.
void FileRegistry::Add(Set& set, const FileIdentity& file) {
    set.paths.insert(file.normalPath);
    if (file.onDisk)
        set.diskIds.insert(DiskId(file));
}

// Adds the disk key only for a file that exists, so a page added through IdentifyAbsent is found
// later only by its path.
void FileRegistry::AddWritten(const FileIdentity& file) {
    written_.Insert(PathKey(file));
    if (file.onDisk)
        written_.Insert(DiskKey(file));
}

// Mirrors AddWritten. The disk key is tested only when the identity being asked about is on disk.
bool FileRegistry::IsWritten(const FileIdentity& file) const {
    return written_.Contains(PathKey(file)) || (file.onDisk && written_.Contains(DiskKey(file)));
}

// A hard link or second name of a file already read matches through device:inode even when the
// paths differ.
bool FileRegistry::Holds(const Set& set, const FileIdentity& file) {
    return set.paths.count(file.normalPath) > 0 ||
           (file.onDisk && set.diskIds.count(DiskId(file)) > 0);
}

} // namespace quorvane::engine
