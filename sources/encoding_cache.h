#pragma once

#include "sources/charset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <tuple>

namespace quorvane::sources {

// What tells one version of a file from another: the same file on disk with the same size and
// modification time.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    auto Key() const { return std::tie(device, inode, size, modifiedSeconds, modifiedNanoseconds); }
    bool operator<(const FileVersion& other) const { return Key() < other.Key(); }
};

// Reads the version of the file at `path`. Returns false and sets `error` to an errno value when
// the file cannot be examined; a folder gives EISDIR.
[[nodiscard]] bool ReadFileVersion(const std::string& path, FileVersion& version, int& error);

// The encodings detected for the files of one run, so that a text opened again (the counting
// and the converting pass, a header file on every page) is not examined again.
class EncodingCache {
public:
    [[nodiscard]] std::optional<Encoding> Find(const FileVersion& file) const;
    void Remember(const FileVersion& file, Encoding encoding);

private:
    std::map<FileVersion, Encoding> known_;
};

} // namespace quorvane::sources
