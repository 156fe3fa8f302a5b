#pragma once

#include "engine/texts/key_set.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::engine {

// A run's exclusive hold on the folder its pages go to, so that two runs never write into one
// folder at once. The lock is taken on the folder itself (flock), so nothing is left behind,
// and it goes with the process however that ends.
class OutputFolderLock {
public:
    OutputFolderLock() = default;
    ~OutputFolderLock() { Release(); }
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

    // Tries once to take the lock on `folder`. Returns 0 when it is held, EWOULDBLOCK when
    // another run holds it, or the errno value of the failure.
    [[nodiscard]] int TryTake(const std::string& folder);
    // Waits until the lock on `folder` is free and takes it. Returns 0 or an errno value.
    [[nodiscard]] int Take(const std::string& folder);
    void Release();

private:
    int Lock(const std::string& folder, bool wait);

    int fd_ = -1;
};

// The name of the hidden temporary file that page number `counter` of process `pid` is written
// into: it begins with "." and names the program, so a leftover of a killed run is hidden and
// recognisable.
//   TemporaryPageName(4242, 7) == ".quorvane-4242-7.tmp"
[[nodiscard]] std::string TemporaryPageName(std::int64_t pid, std::uint64_t counter);

// True for a name that TemporaryPageName gives.
[[nodiscard]] bool IsTemporaryPageName(std::string_view name);

// The names a folder held when a run took it. A split archive asks about thousands of child
// page names, nearly all of them free: a name the folder did not hold needs no look at the
// disk. Names are kept as hashes, so a large folder takes little memory; a hash that two names
// share only costs that look.
class FolderNames {
public:
    // False when the folder certainly did not hold `name`.
    [[nodiscard]] bool MayHold(std::string_view name) const;

private:
    friend FolderNames TidyOutputFolder(const std::string& folder);
    KeySet hashes_;
    bool known_ = false; // the folder could be read
};

// The end of the name of the folder beside an index page that holds the attachments of its
// messages: "log.htm" gives "log-files".
inline constexpr std::string_view kAttachmentFoldersEnd = "-files";

// Removes the temporary pages that killed runs left in `folder`, and the temporary files of
// attachments they left in its attachment folders ("<stem>-files/<n>/"), and returns the names
// it holds then. Call it holding the folder's lock. A temporary file whose process still runs
// is left alone: a run into an attachment folder, or into a folder that holds this one's
// attachment folder, holds a lock of its own and may be writing it.
[[nodiscard]] FolderNames TidyOutputFolder(const std::string& folder);

} // namespace quorvane::engine
