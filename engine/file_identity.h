#pragma once

#include <string>
#include <unordered_set>
#include <sys/types.h>

namespace quorvane::engine {

// True when the file at `path` can be opened for reading; it is closed again at once.
[[nodiscard]] bool FileExists(const std::string& path);

// What makes two paths the same file: the same absolute, normalised path, or, for a file that
// exists, the same file on disk (a link, a second name).
struct FileIdentity {
    std::string normalPath;
    bool onDisk = false;
    dev_t device = 0;
    ino_t inode = 0;
};

[[nodiscard]] FileIdentity IdentifyFile(const std::string& path);

// The files a run reads and the pages it has written, so that no page is written over either.
class FileRegistry {
public:
    void AddRead(const std::string& path) { Add(read_, IdentifyFile(path)); }
    void AddWritten(const std::string& path) { Add(written_, IdentifyFile(path)); }
    [[nodiscard]] bool IsRead(const FileIdentity& file) const { return Holds(read_, file); }
    [[nodiscard]] bool IsWritten(const FileIdentity& file) const { return Holds(written_, file); }

private:
    struct Set {
        std::unordered_set<std::string> paths;
        std::unordered_set<std::string> diskIds;
    };
    static void Add(Set& set, const FileIdentity& file);
    static bool Holds(const Set& set, const FileIdentity& file);

    Set read_;
    Set written_;
};

} // namespace quorvane::engine
