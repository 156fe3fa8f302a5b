// The real file system behind PageFiles: pages replaced whole.

#include "engine/files/output_folder.h"
#include "engine/files/page_paths.h"
#include "engine/files/pending_pages.h"
#include "engine/interfaces/run_environment.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvane::engine {
namespace {

// Writes all of `data`: at `offset` when one is given, else where the file stands.
int WriteAll(int fd, const char* data, std::size_t size,
             std::optional<std::uint64_t> offset = std::nullopt) {
    while (size > 0) {
        ssize_t done = offset ? ::pwrite(fd, data, size, static_cast<off_t>(*offset))
                              : ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        if (offset)
            *offset += static_cast<std::uint64_t>(done);
    }
    return 0;
}

int ReadAllAt(int fd, char* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        ssize_t done = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return done < 0 ? errno : EIO;
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += static_cast<std::uint64_t>(done);
    }
    return 0;
}

// Puts `size` bytes at `offset` of the file `fd`, moving the rest of the file along, the last
// block first so that nothing is written over before it is moved. Later writes go on at the
// new end.
int InsertIntoFile(int fd, std::uint64_t offset, const char* data, std::size_t size) {
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0)
        return errno;
    if (offset > static_cast<std::uint64_t>(end))
        return EINVAL;
    std::vector<char> block(64 * 1024);
    for (std::uint64_t rest = static_cast<std::uint64_t>(end) - offset; rest > 0;) {
        std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(rest, block.size()));
        rest -= piece;
        if (int error = ReadAllAt(fd, block.data(), piece, offset + rest); error != 0)
            return error;
        if (int error = WriteAll(fd, block.data(), piece, offset + rest + size); error != 0)
            return error;
    }
    if (int error = WriteAll(fd, data, size, offset); error != 0)
        return error;
    return ::lseek(fd, 0, SEEK_END) < 0 ? errno : 0;
}

int CloseFile(int& fd) {
    int result = fd >= 0 && ::close(fd) != 0 ? errno : 0;
    fd = -1;
    return result;
}

// A file named within an open folder: the system then looks up one name, not a whole path,
// which a split archive notices over thousands of child pages.
struct NameIn {
    int folder;       // an open folder, or AT_FDCWD
    const char* name; // a name in it, or a whole path with AT_FDCWD
};

int Rename(NameIn from, NameIn to) {
    return ::renameat(from.folder, from.name, to.folder, to.name) == 0 ? 0 : errno;
}

// Renames `from` to `to` unless something is at `to` (EEXIST). A file system that cannot
// rename so is asked first.
int RenameIfFree(NameIn from, NameIn to) {
    if (::renameat2(from.folder, from.name, to.folder, to.name, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info {};
    if (::fstatat(to.folder, to.name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return Rename(from, to);
}

// The folder of `path` and the name in it: "/srv/www/log.htm" gives "/srv/www" and "log.htm",
// "log.htm" gives "." and "log.htm".
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The folders the pages of a run go to, kept open while the run lasts, since pages waiting to
// be put in place name their folder by its handle. A run's pages nearly all lie in one folder;
// a page elsewhere (the file a linked main page leads to) adds another.
class OpenFolders {
public:
    OpenFolders() = default;
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;
    ~OpenFolders() {
        for (const auto& [path, fd] : folders_)
            if (fd >= 0)
                ::close(fd);
    }

    // An open handle on `folder`, or AT_FDCWD when it cannot be opened (whole paths are then
    // used, and their own errors tell what is wrong).
    int Handle(const std::string& folder) {
        if (last_ < folders_.size() && folders_[last_].first == folder)
            return Usable(folders_[last_].second);
        for (last_ = 0; last_ < folders_.size(); ++last_)
            if (folders_[last_].first == folder)
                return Usable(folders_[last_].second);
        folders_.emplace_back(folder, ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        return Usable(folders_[last_].second);
    }

private:
    static int Usable(int fd) { return fd >= 0 ? fd : AT_FDCWD; }

    std::vector<std::pair<std::string, int>> folders_;
    std::size_t last_ = 0;
};

// Where a page is: its whole path, for messages and for the interrupt's clean-up, and its
// folder and name for the system calls.
struct PagePlace {
    std::string path;
    int folder = AT_FDCWD;
    std::string name;

    [[nodiscard]] NameIn In() const {
        return folder == AT_FDCWD ? NameIn{AT_FDCWD, path.c_str()} : NameIn{folder, name.c_str()};
    }
};

// The numbers in the names of temporary files. A number is used again once its page is in
// place: creating a file under a name that was in use a moment ago costs the file system less
// than under a new one, which a split archive notices over thousands of child pages.
class TemporaryNumbers {
public:
    std::uint64_t Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty())
            return next_++;
        std::uint64_t number = free_.back();
        free_.pop_back();
        return number;
    }
    void GiveBack(std::uint64_t number) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(number);
    }

private:
    std::mutex mutex_;
    std::vector<std::uint64_t> free_;
    std::uint64_t next_ = 0;
};

// A page written into a hidden temporary file beside its final name and renamed over that name
// when it is complete, so the name always holds a whole page, the old one or the new one.
// Pages are not flushed to the disk before the rename: a run that is stopped or killed keeps
// every page whole either way, and a flush per child page would cost more than the page.
class TemporaryPage final : public PageOutput {
public:
    struct Name {
        PagePlace place;
        std::uint64_t number;
        int ticket; // in the table of pending pages
    };

    TemporaryPage(int fd, Name temporary, PagePlace target, bool fresh, TemporaryNumbers& numbers)
        : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)), fresh_(fresh),
          numbers_(numbers) {}
    ~TemporaryPage() override { Discard(); }

    int Write(const char* data, std::size_t size) override { return WriteAll(fd_, data, size); }
    int InsertAt(std::uint64_t offset, const char* data, std::size_t size) override {
        return InsertIntoFile(fd_, offset, data, size);
    }

    int Publish() override {
        int error = CloseFile(fd_);
        if (error == 0)
            error = fresh_ ? RenameIfFree(temporary_.place.In(), target_.In())
                           : Rename(temporary_.place.In(), target_.In());
        if (error != 0)
            Unlink();
        Done();
        return error;
    }

    void Discard() override {
        CloseFile(fd_);
        if (done_)
            return;
        Unlink();
        Done();
    }

private:
    void Unlink() {
        NameIn temporary = temporary_.place.In();
        ::unlinkat(temporary.folder, temporary.name, 0);
    }

    // The temporary file is gone, renamed or removed.
    void Done() {
        pending_pages::Forget(temporary_.ticket);
        numbers_.GiveBack(temporary_.number);
        done_ = true;
    }

    int fd_;
    Name temporary_;
    PagePlace target_;
    bool fresh_;
    TemporaryNumbers& numbers_;
    bool done_ = false;
};

// A page whose name is a device or a pipe (/dev/null, a shell's pipe): it cannot be replaced,
// so it is written straight into.
class DirectPage final : public PageOutput {
public:
    explicit DirectPage(int fd) : fd_(fd) {}
    ~DirectPage() override { CloseFile(fd_); }
    int Write(const char* data, std::size_t size) override { return WriteAll(fd_, data, size); }
    int Publish() override { return CloseFile(fd_); }
    void Discard() override { CloseFile(fd_); }

private:
    int fd_;
};

std::unique_ptr<PageOutput> OpenDirect(const std::string& path, int& error) {
    // A pipe nobody reads from is an error, not a wait.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<DirectPage>(fd);
}

// The file a link at `path` leads to, so that the page replaces that file and the link stays;
// `path` itself when it leads nowhere.
std::string LinkTarget(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The process's id, asked of the system once and again after a fork.
pid_t ProcessId() {
    static pid_t id = [] {
        ::pthread_atfork(nullptr, nullptr, [] { id = ::getpid(); });
        return ::getpid();
    }();
    return id;
}

class RealFiles final : public PageFiles {
public:
    std::unique_ptr<PageOutput> Open(const std::string& path, bool fresh, int& error) override {
        PagePlace target = Place(path);
        bool replacing = false;
        mode_t mode = 0;
        // A fresh page needs no look at its name: it is renamed into place only if the name is
        // still free then.
        struct stat info {};
        NameIn at = target.In();
        if (!fresh && ::fstatat(at.folder, at.name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode)) {
                target = Place(LinkTarget(path));
                if (::stat(target.path.c_str(), &info) != 0)
                    info.st_mode = S_IFREG;
            }
            if (S_ISDIR(info.st_mode)) {
                error = EISDIR;
                return nullptr;
            }
            if (!S_ISREG(info.st_mode))
                return OpenDirect(path, error);
            // The rename would replace even a write-protected page; the user protected it for
            // a reason.
            at = target.In();
            if (::faccessat(at.folder, at.name, W_OK, AT_EACCESS) != 0) {
                error = errno;
                return nullptr;
            }
            replacing = true;
            mode = info.st_mode & 07777;
        } else if (!fresh && errno != ENOENT) {
            error = errno;
            return nullptr;
        }

        TemporaryPage::Name temporary;
        int fd = CreateTemporaryFile(target, temporary, 0666, error);
        if (fd < 0)
            return nullptr;
        // A page that is replaced keeps its permissions.
        if (replacing)
            ::fchmod(fd, mode);
        return std::make_unique<TemporaryPage>(fd, std::move(temporary), std::move(target), fresh,
                                               numbers_);
    }

    int MakeFolder(const std::string& path) override {
        if (::mkdir(path.c_str(), 0777) == 0)
            return 0;
        const int error = errno;
        struct stat info {};
        if (error == EEXIST)
            return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
        return error;
    }

    // Saved files lie in a folder of their own for each message, thousands of folders in an
    // archive: they are named by whole paths rather than through a handle kept on every folder.
    std::unique_ptr<PageOutput> OpenSaved(const std::string& path, int& error) override {
        auto [folder, name] = SplitFolder(path);
        (void)folder;
        PagePlace target{path, AT_FDCWD, std::move(name)};
        TemporaryPage::Name temporary;
        int fd = CreateTemporaryFile(target, temporary, 0644, error);
        if (fd < 0)
            return nullptr;
        return std::make_unique<TemporaryPage>(fd, std::move(temporary), std::move(target), false,
                                               numbers_);
    }

private:
    PagePlace Place(const std::string& path) {
        auto [folder, name] = SplitFolder(path);
        return PagePlace{path, folders_.Handle(folder), std::move(name)};
    }

    // Creates a temporary file beside `target`, noted among the pending pages before it exists.
    // A name that a killed run left behind (in a folder no later run has tidied) is passed over.
    int CreateTemporaryFile(const PagePlace& target, TemporaryPage::Name& name, mode_t mode,
                            int& error) {
        for (;;) {
            name.number = numbers_.Take();
            std::string bare = TemporaryPageName(ProcessId(), name.number);
            name.place = PagePlace{PageBeside(target.path, bare), target.folder, std::move(bare)};
            name.ticket = pending_pages::Remember(name.place.path.c_str());
            if (name.ticket < 0) {
                error = errno;
                numbers_.GiveBack(name.number);
                return -1;
            }
            // Readable too: an insertion moves what the page holds.
            NameIn at = name.place.In();
            int fd = ::openat(at.folder, at.name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0)
                return fd;
            error = errno;
            pending_pages::Forget(name.ticket);
            if (error != EEXIST) {
                numbers_.GiveBack(name.number);
                return -1;
            }
        }
    }

    TemporaryNumbers numbers_;
    OpenFolders folders_;
};

} // namespace

std::unique_ptr<PageFiles> NewRealPageFiles() { return std::make_unique<RealFiles>(); }

int PageOutput::InsertAt(std::uint64_t, const char*, std::size_t) {
    return ENOTSUP;
}

int PageFiles::MakeFolder(const std::string&) {
    return 0;
}

std::unique_ptr<PageOutput> PageFiles::OpenSaved(const std::string& path, int& error) {
    return Open(path, false, error);
}

} // namespace quorvane::engine
