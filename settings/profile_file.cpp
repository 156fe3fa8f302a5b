#include "settings/profile_file.h"

#include "settings/profile_values.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvane::settings {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProfileFolderName = "Quorvane";

// Far beyond any settings file; stops a read of an endless source (a device named by mistake)
// before it takes all memory.
constexpr std::size_t kMaxProfileFileSize = 64 * 1024 * 1024;

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

fs::path ConfigFolder() {
    // A relative XDG_CONFIG_HOME would make the file depend on the working folder: ignored,
    // as the XDG rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    fs::path home = HomeFolder();
    if (home.empty())
        return {};
    return home / ".config";
}

// Closes a descriptor when it goes away.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether the close succeeded (on some file systems, a late write
    // error shows only here).
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The file that a write must replace: the target of a symbolic link rather than the link, so
// that a settings file kept elsewhere and linked into place stays linked.
fs::path WriteTarget(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error))
        return path;
    fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

// Why a file that is not a regular file cannot be a profile file: EISDIR for a folder, EINVAL
// (see ProfileFileReason) for anything else.
int NotRegularReason(const struct stat& info) {
    return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

// Opens a new, empty temporary file beside `target`.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

fs::path ResolveProfilePath(std::string_view fileName) {
    if (fileName.empty())
        return {};
    if (fileName.find('/') != std::string_view::npos)
        return fs::path(fileName);
    fs::path config = ConfigFolder();
    if (config.empty())
        return {};
    return config / kProfileFolderName / fs::path(fileName);
}

std::string ProfileFileReason(int error) {
    if (error == EINVAL)
        return "not a regular file";
    return std::system_category().message(error);
}

LoadedProfile LoadProfileFile(std::string_view fileName) {
    LoadedProfile result;
    fs::path path = ResolveProfilePath(fileName);
    if (path.empty()) {
        result.error = ENOENT;
        return result;
    }
    auto fail = [&result](int error) {
        result.error = error;
        bool missing = error == ENOENT || error == ENOTDIR;
        result.state = missing ? ProfileFileState::Missing : ProfileFileState::Unreadable;
        return result;
    };
    // Opening a FIFO for reading waits for a writer, and some devices act when opened: only a
    // regular file is opened, and without waiting in case it was swapped since the look.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return fail(errno);
    if (!S_ISREG(info.st_mode))
        return fail(NotRegularReason(info));
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(errno);
    if (::fstat(fd.get(), &info) != 0)
        return fail(errno);
    if (!S_ISREG(info.st_mode))
        return fail(NotRegularReason(info));
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxProfileFileSize)
        return fail(EFBIG);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxProfileFileSize)
            return fail(EFBIG);
    }
    result.state = ProfileFileState::Loaded;
    result.form = DetectProfileTextForm(bytes);
    result.document = ProfileDocument(
        result.form == ProfileTextForm::Cp932 ? bytes : ProfileBytesAsCp932(bytes, result.form));
    return result;
}

ProfileWrite SaveProfileFile(std::string_view fileName, const ProfileDocument& document) {
    fs::path path = ResolveProfilePath(fileName);
    if (path.empty())
        return ProfileWrite::Failed(ENOENT);
    fs::path target = WriteTarget(path);
    std::error_code error;
    fs::path folder = target.parent_path();
    if (!folder.empty())
        fs::create_directories(folder, error);
    if (error)
        return ProfileWrite::Failed(error.value());

    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    // The rename would replace even a write-protected file; the user protected it for a reason.
    if (replacing && !S_ISREG(old.st_mode))
        return ProfileWrite::Failed(NotRegularReason(old));
    if (replacing && ::access(target.c_str(), W_OK) != 0)
        return ProfileWrite::Failed(errno);

    fs::path temporary;
    FileDescriptor fd(CreateTemporaryBeside(target, temporary));
    if (fd.get() < 0)
        return ProfileWrite::Failed(errno);
    int reason = 0;
    auto note = [&reason](bool done) {
        if (!done && reason == 0)
            reason = errno;
        return done;
    };
    bool written = note(WriteAll(fd.get(), document.Bytes()));
    if (written && replacing)
        written = note(::fchmod(fd.get(), old.st_mode & 07777) == 0);
    written = written && note(::fsync(fd.get()) == 0);
    written = note(fd.Close()) && written;
    if (!written || !note(::rename(temporary.c_str(), target.c_str()) == 0)) {
        ::unlink(temporary.c_str());
        return ProfileWrite::Failed(reason);
    }
    // Make the rename itself durable; the new content is in place either way.
    FileDescriptor folderFd(::open(folder.empty() ? "." : folder.c_str(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0)
        ::fsync(folderFd.get());
    return {};
}

std::string GetPrivateProfileStringA(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, std::size_t size,
                                     std::string_view fileName) {
    LoadedProfile profile = LoadProfileFile(fileName);
    std::optional<std::string_view> value = profile.document.Find(section, key);
    return std::string(CutProfileValue(value.value_or(defaultValue), size));
}

ProfileWrite UpdateProfileFile(std::string_view fileName,
                               const std::function<bool(ProfileDocument&)>& change) {
    LoadedProfile profile = LoadProfileFile(fileName);
    if (profile.state == ProfileFileState::Unreadable)
        return ProfileWrite::Failed(profile.error);
    if (!change(profile.document))
        return ProfileWrite::Failed(ECANCELED);
    return SaveProfileFile(fileName, profile.document);
}

bool WritePrivateProfileStringA(std::string_view section, std::string_view key,
                                std::string_view value, std::string_view fileName) {
    LoadedProfile profile = LoadProfileFile(fileName);
    if (profile.state == ProfileFileState::Unreadable)
        return false; // writing would lose whatever the file holds
    std::string before = profile.document.Bytes();
    if (!profile.document.Set(section, key, value))
        return false;
    if (profile.state == ProfileFileState::Loaded && profile.document.Bytes() == before)
        return true; // an unchanged entry leaves the file untouched
    return static_cast<bool>(SaveProfileFile(fileName, profile.document));
}

} // namespace quorvane::settings
