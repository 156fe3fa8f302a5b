/*
 * Tests the settings file on disk: where a bare file name is placed, which kinds of path a load
 * accepts, how a file in another text form is read and then rewritten, and how saves replace the
 * file. After each save the tests count the folder's entries to show that no extra file was left
 * behind. After each failed save they check that the old file's bytes, inode, size and
 * modification time are unchanged. GuardedFifo's Rescued() reports whether an operation waited on
 * a FIFO. ScopedConfigHome and TempFolder keep every path the tests touch inside temporary
 * folders.
 */
#include "settings/profile_file.h"

#include "settings/profile_entries.h"
#include "tests/support/guarded_fifo.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::settings {
namespace {

namespace fs = std::filesystem;
using testing::GuardedFifo;
using testing::ReadBytes;
using testing::ScopedConfigHome;
using testing::TempFolder;
using testing::WriteBytes;

// Sets an environment variable, or removes it for nothing, for the object's life.
class ScopedEnv {
public:
    // Remembers any earlier value before changing the variable, so the destructor can put it back,
    // or unset the variable if it had none.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Points at the caller's string, which must outlive the object; the string literals passed
    // here always do.
    const char* name_;
    // Empty when the variable was unset at construction.
    std::optional<std::string> saved_;
};

TEST(ResolveProfilePath, PlacesBareNamesInTheProfileFolder) {
    ScopedConfigHome configHome;
    TempFolder home;
    const std::string config = configHome.path().string();
    // A name with no folder part goes under XDG_CONFIG_HOME/Quorvane when that variable is
    // absolute and not empty, and under HOME/.config/Quorvane otherwise. A name with any folder
    // part, "./" included, comes back unchanged, and an empty name stays empty.
    const struct {
        const char* why;
        const char* xdgConfigHome; // nullptr: unset
        const char* fileName;
        std::string expected;
    } cases[] = {
        {"a bare name lies under XDG_CONFIG_HOME", config.c_str(), "Quorvane.INI",
         config + "/Quorvane/Quorvane.INI"},
        {"without XDG_CONFIG_HOME it lies under ~/.config", nullptr, "Quorvane.INI",
         home.path().string() + "/.config/Quorvane/Quorvane.INI"},
        {"an empty XDG_CONFIG_HOME counts as unset", "", "Quorvane.INI",
         home.path().string() + "/.config/Quorvane/Quorvane.INI"},
        {"a relative XDG_CONFIG_HOME would depend on the working folder", "conf", "a.ini",
         home.path().string() + "/.config/Quorvane/a.ini"},
        {"a name with a folder is the path itself", config.c_str(), "/tmp/x/special.ini",
         "/tmp/x/special.ini"},
        {"a relative path is the path itself", config.c_str(), "./special.ini", "./special.ini"},
        {"no name, no path", config.c_str(), "", ""},
    };
    // HOME is set once, outside the loop, so the fallback rows resolve under the temporary home
    // and never under the real one.
    ScopedEnv homeEnv("HOME", home.path().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row sets or unsets XDG_CONFIG_HOME only for its own iteration.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(ResolveProfilePath(c.fileName).string(), c.expected);
    }
}

class ProfileFileTest : public ::testing::Test {
protected:
    ScopedConfigHome configHome;
    TempFolder folder;
    // The profile path inside this test's own folder; it does not exist until a test writes it.
    std::string file = folder / "Quorvane.INI";
    // The comment line lets a test see that lines a save does not touch survive, and that a failed
    // save left exactly the old bytes.
    const std::string oldContent = "[Settings]\r\nLeft=0\r\n; kept\r\n";

    // Builds a fresh document on each call, with one 4096-byte value; that is far larger than the
    // 100-byte file size limit used below.
    ProfileDocument Changed() {
        ProfileDocument document(oldContent);
        document.Set("Settings", "Left", std::string(4096, '7'));
        return document;
    }
};

TEST_F(ProfileFileTest, LoadReadsOnlyRegularFilesAndNeverWaits) {
    // A missing file or folder gives ENOENT and a folder gives EISDIR. A FIFO and the two devices
    // give EINVAL, and the FIFO must be reported without the load blocking on it.
    GuardedFifo fifo(folder / "fifo.ini");
    const struct {
        const char* why;
        std::string path;
        ProfileFileState state;
        int error;
    } cases[] = {
        {"no file", file, ProfileFileState::Missing, ENOENT},
        {"no folder", folder / "no-folder/x.ini", ProfileFileState::Missing, ENOENT},
        {"a folder", folder.path().string(), ProfileFileState::Unreadable, EISDIR},
        {"a FIFO, whose open would wait for a writer", fifo.path(), ProfileFileState::Unreadable,
         EINVAL},
        {"a device without end", "/dev/zero", ProfileFileState::Unreadable, EINVAL},
        {"a device that reads as empty", "/dev/null", ProfileFileState::Unreadable, EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LoadedProfile loaded = LoadProfileFile(c.path);
        EXPECT_EQ(loaded.state, c.state);
        EXPECT_EQ(loaded.error, c.error);
    }
    EXPECT_FALSE(fifo.Rescued()) << "the load waited on the FIFO";
    EXPECT_EQ(ProfileFileReason(EINVAL), "not a regular file");

    // A regular file holding plain ASCII loads as code page 932, with its bytes unchanged.
    WriteBytes(file, oldContent);
    LoadedProfile loaded = LoadProfileFile(file);
    EXPECT_EQ(loaded.state, ProfileFileState::Loaded);
    EXPECT_EQ(loaded.form, ProfileTextForm::Cp932);
    EXPECT_EQ(loaded.document.Bytes(), oldContent);
}

// A file saved in Unicode by an editor reads as the text it holds; the next write puts it back
// in code page 932, every line kept.
TEST_F(ProfileFileTest, AUnicodeFileReadsAsItsTextAndIsWrittenBackInCodePage932) {
    // A little-endian byte order mark, then the text; ☃ has no code page 932 form.
    const std::string utf16 = "\xFF\xFE" + testing::Utf16Bytes(u"[Head]\r\nFont=件☃\r\n");
    WriteBytes(file, utf16);
    LoadedProfile loaded = LoadProfileFile(file);
    EXPECT_EQ(loaded.form, ProfileTextForm::Utf16);
    EXPECT_EQ(ReadText(loaded.document, "Head", "Font", ""), "件☃");

    // The write rewrites the whole file in code page 932: 件 becomes its two bytes, ☃ becomes a
    // numeric character reference, and the new key is appended after the existing line.
    ASSERT_TRUE(WritePrivateProfileStringA("Head", "BaseSize", "3", file));
    EXPECT_EQ(ReadBytes(file), "[Head]\r\nFont=\x8C\x8F&#9731;\r\nBaseSize=3\r\n");
    EXPECT_EQ(LoadProfileFile(file).form, ProfileTextForm::Cp932);
}

TEST_F(ProfileFileTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    WriteBytes(file, oldContent);
    // A mode unlike the usual one for new files, so the check below shows that the replacement
    // kept the old file's permissions.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(SaveProfileFile(file, Changed()));
    EXPECT_EQ(ReadBytes(file), Changed().Bytes());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A single entry, the profile itself, means no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, SaveThroughASymbolicLinkReplacesItsTarget) {
    std::string target = folder / "kept-elsewhere.ini";
    WriteBytes(target, oldContent);
    // The profile path is a link to another file in the same folder.
    fs::create_symlink(target, file);
    ASSERT_TRUE(SaveProfileFile(file, Changed()));
    // The link stays a link and its target receives the new bytes, so the save follows the link
    // instead of putting a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadBytes(target), Changed().Bytes());
}

// A failed save must leave the old file whole. As root a read-only folder or file does not
// stop a write, so those rows are left out there; a file size limit stops anyone's write.
TEST_F(ProfileFileTest, FailedSaveKeepsTheOldFileWhole) {
    const bool root = geteuid() == 0;
    const struct {
        const char* why;
        bool needsNonRoot;
        // provoke makes the write fail. undo restores normal conditions before any check runs, so
        // a failing row cannot spoil the next row or the folder's removal.
        void (*provoke)(const std::string& file, const fs::path& folder);
        void (*undo)(const std::string& file, const fs::path& folder);
    } cases[] = {
        {"a read-only folder", true,
         [](const std::string&, const fs::path& dir) { chmod(dir.c_str(), 0555); },
         [](const std::string&, const fs::path& dir) { chmod(dir.c_str(), 0755); }},
        {"a write-protected file", true,
         [](const std::string& f, const fs::path&) { chmod(f.c_str(), 0444); },
         [](const std::string& f, const fs::path&) { chmod(f.c_str(), 0644); }},
        {"a write cut short (file size limit)", false,
         [](const std::string&, const fs::path&) {
             // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
             // the process.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             // The 28-byte old content is already on disk, but the new 4096-byte value would go
             // past the 100-byte soft limit.
             limit.rlim_cur = 100;
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         [](const std::string&, const fs::path&) {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             // Raising the soft limit to the hard limit lifts the cap; the signal goes back to its
             // default action afterwards.
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.needsNonRoot && root)
            continue;
        WriteBytes(file, oldContent);
        c.provoke(file, folder.path());
        ProfileWrite saved = SaveProfileFile(file, Changed());
        // The plain profile write must fail the same way, because its 4096-byte value also passes
        // the limit.
        bool wrote = WritePrivateProfileStringA("Settings", "Top", std::string(4096, '1'), file);
        c.undo(file, folder.path());
        EXPECT_FALSE(saved);
        EXPECT_NE(saved.error, 0) << "a failed write names its reason";
        EXPECT_FALSE(wrote);
        EXPECT_EQ(ReadBytes(file), oldContent);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  1)
            << "a temporary file was left behind";
    }
}

TEST_F(ProfileFileTest, SaveFailsWhenTheFolderCannotBeMade) {
    std::string notAFolder = folder / "plain-file";
    WriteBytes(notAFolder, "x");
    // A plain file sits where the folder should be, so making the folder fails with ENOTDIR and
    // the plain file keeps its one byte.
    EXPECT_EQ(SaveProfileFile(notAFolder + "/Quorvane.INI", Changed()).error, ENOTDIR);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "v", notAFolder + "/Quorvane.INI"));
    EXPECT_EQ(ReadBytes(notAFolder), "x");
}

// A file that exists but cannot be read is never replaced: the write would lose whatever it
// holds. The rows that stop root too run everywhere, CI included.
TEST_F(ProfileFileTest, WriteDoesNotReplaceAFileItCannotRead) {
    const struct {
        const char* why;
        bool needsNonRoot;
        void (*make)(const std::string& file);
    } cases[] = {
        {"a file over the read limit", false,
         [](const std::string& f) {
             WriteBytes(f, "[Settings]\r\nTop=0\r\n");
             // Extends the file to 64 * 1024 * 1024 + 1 bytes, one byte past 64 MiB.
             ASSERT_EQ(truncate(f.c_str(), 64 * 1024 * 1024 + 1), 0);
         }},
        {"a file without read rights", true,
         [](const std::string& f) {
             WriteBytes(f, "[Settings]\r\nTop=0\r\n");
             // The file becomes write-only; root could still read it, so this row needs a non-root
             // user.
             chmod(f.c_str(), 0200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.needsNonRoot && geteuid() == 0)
            continue;
        fs::remove(file);
        c.make(file);
        struct stat before {};
        // A replacement by rename would show as a new inode, and a rewrite in place would show as
        // a new size or modification time.
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        EXPECT_FALSE(WritePrivateProfileStringA("Settings", "Top", "15", file));
        // The edit callback succeeds, so a refusal here can only come from the unreadable file.
        ProfileWrite updated = UpdateProfileFile(
            file, [](ProfileDocument& document) { return document.Set("Settings", "Top", "15"); });
        EXPECT_FALSE(updated);
        EXPECT_NE(updated.error, 0);
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
    }
}

// The profile operations go past a FIFO without waiting on it, and write none over it.
TEST_F(ProfileFileTest, NoOperationWaitsOnAFifo) {
    GuardedFifo fifo(folder / "fifo.ini");
    const std::string& path = fifo.path();
    // Reading a FIFO gives the default, as a missing file would.
    EXPECT_EQ(GetPrivateProfileStringA("Settings", "Top", "dflt", 80, path), "dflt");
    EXPECT_FALSE(WritePrivateProfileStringA("Settings", "Top", "15", path));
    // A save reports EINVAL for a FIFO, the same code a load gives, and the FIFO is left in place.
    EXPECT_EQ(SaveProfileFile(path, ProfileDocument("[A]\r\n")).error, EINVAL);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_FALSE(fifo.Rescued()) << "an operation waited on the FIFO";
}

} // namespace
} // namespace quorvane::settings
