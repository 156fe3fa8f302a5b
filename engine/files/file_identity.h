#pragma once

#include "engine/texts/key_set.h"
#include "engine/texts/regular_file.h"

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

// `currentFolder` resolves a relative path; empty: the process's current folder.
[[nodiscard]] FileIdentity IdentifyFile(const std::string& path,
                                        const std::string& currentFolder = "");

// The files a run reads and the pages it has written, so that no page is written over either.
// The current folder is taken once: a split archive asks about thousands of child pages.
//
// A run may write a million pages, so the pages written are kept as 64-bit keys of their paths
// and identities on disk, not as strings: a page is never taken for unwritten, and two keys
// that happen to meet only pass over a name that was free (with a million pages, about one
// chance in ten million a run).
class FileRegistry {
public:
    FileRegistry();
    [[nodiscard]] FileIdentity Identify(const std::string& path) const {
        return IdentifyFile(path, currentFolder_);
    }
    // The identity of a path known to name no file.
    [[nodiscard]] FileIdentity IdentifyAbsent(const std::string& path) const;
    void AddRead(const std::string& path) { Add(read_, Identify(path)); }
    void AddWritten(const std::string& path) { AddWritten(Identify(path)); }
    void AddWritten(const FileIdentity& file);
    [[nodiscard]] bool IsRead(const FileIdentity& file) const { return Holds(read_, file); }
    [[nodiscard]] bool IsWritten(const FileIdentity& file) const;

private:
    struct Set {
        std::unordered_set<std::string> paths;
        std::unordered_set<std::string> diskIds;
    };
    static void Add(Set& set, const FileIdentity& file);
    static bool Holds(const Set& set, const FileIdentity& file);

    std::string currentFolder_;
    Set read_;
    KeySet written_;
};

} // namespace quorvane::engine
