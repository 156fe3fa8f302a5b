/*
 * Reads a file's identity, size and modification time with stat, and keeps a map from that
 * FileVersion to the encoding detected. A lookup therefore hits only while device, inode, size and
 * both time fields all match.
 */
#include "sources/encoding_cache.h"

#include <cerrno>
#include <sys/stat.h>

namespace quorvane::sources {

bool ReadFileVersion(const std::string& path, FileVersion& version, int& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        return false;
    }
    // stat succeeds on a folder, so a folder is refused here with EISDIR rather than passed on as
    // a file.
    if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return false;
    }
    version.device = info.st_dev;
    version.inode = info.st_ino;
    version.size = info.st_size;
    version.modifiedSeconds = info.st_mtim.tv_sec;
    version.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return true;
}

std::optional<Encoding> EncodingCache::Find(const FileVersion& file) const {
    auto it = known_.find(file);
    if (it == known_.end())
        return std::nullopt;
    return it->second;
}

void EncodingCache::Remember(const FileVersion& file, Encoding encoding) {
    // Remembering the same version again overwrites the encoding stored before.
    known_[file] = encoding;
}

} // namespace quorvane::sources
