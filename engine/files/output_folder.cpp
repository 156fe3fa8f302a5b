#include "engine/files/output_folder.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::engine {
namespace {

constexpr std::string_view kTemporaryStart = ".quorvane-";
constexpr std::string_view kTemporaryEnd = ".tmp";

bool AllDigitsOrDash(std::string_view text) {
    for (char c : text)
        if ((c < '0' || c > '9') && c != '-')
            return false;
    return !text.empty();
}

bool AllDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether the entry `name` of the folder `fd` is a folder; links are not followed.
bool IsFolder(int fd, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat info {};
    return ::fstatat(fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Calls `visit` with the folder and every entry of the folder `name` inside `parent`.
template <typename Visit>
void ForEachEntry(int parent, const char* name, Visit&& visit) {
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(entries))
        visit(fd, *entry);
    ::closedir(entries);
}

// Whether the temporary file `name` was left by a process that has ended. Another live run
// may be writing it: a run into a folder that holds this run's attachment folders, or one
// into an attachment folder of this run's, holds a lock on a folder other than this one.
bool LeftByEndedProcess(std::string_view name) {
    std::string_view digits = name.substr(kTemporaryStart.size());
    digits = digits.substr(0, digits.find('-'));
    if (!AllDigits(digits) || digits.size() > 9)
        return false;
    pid_t pid = 0;
    for (char c : digits)
        pid = pid * 10 + (c - '0');
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool IsLeftoverOfEndedRun(std::string_view name) {
    return IsTemporaryPageName(name) && LeftByEndedProcess(name);
}

// Removes what killed runs left in the folders of saved attachments: "<stem>-files/<n>/".
void TidyAttachmentFolders(int outputFolder, const char* filesFolder) {
    ForEachEntry(outputFolder, filesFolder, [](int files, const dirent& message) {
        if (!AllDigits(message.d_name) || !IsFolder(files, message))
            return;
        ForEachEntry(files, message.d_name, [](int folder, const dirent& entry) {
            if (IsLeftoverOfEndedRun(entry.d_name))
                ::unlinkat(folder, entry.d_name, 0);
        });
    });
}

} // namespace

int OutputFolderLock::Lock(const std::string& folder, bool wait) {
    Release();
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result;
    do
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int OutputFolderLock::TryTake(const std::string& folder) {
    return Lock(folder, false);
}

int OutputFolderLock::Take(const std::string& folder) {
    return Lock(folder, true);
}

void OutputFolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::string TemporaryPageName(std::int64_t pid, std::uint64_t counter) {
    std::string name(kTemporaryStart);
    name += std::to_string(pid);
    name += '-';
    name += std::to_string(counter);
    name += kTemporaryEnd;
    return name;
}

bool IsTemporaryPageName(std::string_view name) {
    if (name.size() <= kTemporaryStart.size() + kTemporaryEnd.size() ||
        name.substr(0, kTemporaryStart.size()) != kTemporaryStart ||
        name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd)
        return false;
    return AllDigitsOrDash(name.substr(
        kTemporaryStart.size(), name.size() - kTemporaryStart.size() - kTemporaryEnd.size()));
}

bool FolderNames::MayHold(std::string_view name) const {
    return !known_ || hashes_.Contains(KeyOf(name));
}

FolderNames TidyOutputFolder(const std::string& folder) {
    FolderNames names;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        bool file = entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN;
        if (file && IsLeftoverOfEndedRun(entry->d_name) && ::unlinkat(fd, entry->d_name, 0) == 0)
            continue;
        if (EndsWith(entry->d_name, kAttachmentFoldersEnd) && IsFolder(fd, *entry))
            TidyAttachmentFolders(fd, entry->d_name);
        names.hashes_.Insert(KeyOf(entry->d_name));
    }
    names.known_ = true;
    ::closedir(entries);
    return names;
}

} // namespace quorvane::engine
