#include "engine/context/run_checks.h"

#include "engine/context/run_messages.h"
#include "engine/files/file_identity.h"
#include "engine/files/page_paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::engine {
namespace {

// 0 when `path` is a regular file that can be opened for reading, else an errno value or one
// of NotRegularFile. Nothing here waits on a pipe.
int ReadableFileError(const std::string& path) {
    if (int error = RegularFileErrorAt(path))
        return error;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int WritableError(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// A page that is a device or a pipe is written straight into: it must take writing now, and a
// pipe nobody reads from is refused rather than waited on.
int DirectWriteError(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

void AddOnce(std::vector<std::string>& problems, std::string problem) {
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
        problems.push_back(std::move(problem));
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The main page's folder must take new files and the main page must take writing. A path that
// cannot be used is reported with the system's reason ("File name too long", "Not a
// directory"), so the user sees what is wrong with it.
void CheckOutput(const std::string& outFile, std::vector<std::string>& problems) {
    const std::string folder = FolderOf(outFile);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT)
            AddOnce(problems, MissingOutputFolderMessage(folder));
        else
            AddOnce(problems, UnusableOutputFolderMessage(folder, errno));
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        AddOnce(problems, UnusableOutputFolderMessage(folder, ENOTDIR));
        return;
    }
    bool replacedWhole = true;
    if (::stat(outFile.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            AddOnce(problems, OutputIsFolderMessage(outFile));
            return;
        }
        replacedWhole = S_ISREG(info.st_mode);
        if (int error = replacedWhole ? WritableError(outFile, W_OK) : DirectWriteError(outFile))
            AddOnce(problems, UnwritableOutputMessage(outFile, error));
    } else if (errno != ENOENT) {
        AddOnce(problems, UnwritableOutputMessage(outFile, errno));
        return;
    }
    // Pages are written beside their names and renamed into place.
    if (replacedWhole)
        if (int error = WritableError(folder, W_OK | X_OK))
            AddOnce(problems, UnwritableOutputFolderMessage(folder, error));
}

} // namespace

std::vector<std::string> InputsOf(const ConversionSettings& settings) {
    if (!settings.FileList.empty())
        return settings.FileList;
    if (settings.FileName.empty())
        return {};
    return {settings.FileName};
}

std::vector<std::string> FilesReadBy(const ConversionSettings& settings) {
    std::vector<std::string> files = InputsOf(settings);
    if (!settings.HedName.empty())
        files.push_back(settings.HedName);
    if (!settings.FutName.empty())
        files.push_back(settings.FutName);
    return files;
}

bool IsSplitting(const ConversionSettings& settings) {
    return settings.AutoSepCheck && (settings.MailMode || !settings.SepCheckText.empty());
}

bool IsIndexMode(const ConversionSettings& settings) {
    return settings.FileList.size() > 1 && !settings.FileAddCheck;
}

std::vector<std::string> CheckBeforeRun(const ConversionSettings& settings) {
    std::vector<std::string> problems;
    const std::vector<std::string> inputs = InputsOf(settings);
    if (settings.OutFile.empty())
        AddOnce(problems, NoOutputFileMessage());
    if (inputs.empty())
        AddOnce(problems, NoInputFileMessage());

    for (const std::string& input : inputs)
        if (int error = ReadableFileError(input))
            AddOnce(problems, UnreadableInputMessage(input, error));
    if (!settings.HedName.empty())
        if (int error = ReadableFileError(settings.HedName))
            AddOnce(problems, UnreadableHeaderMessage(settings.HedName, error));
    if (!settings.FutName.empty())
        if (int error = ReadableFileError(settings.FutName))
            AddOnce(problems, UnreadableFooterMessage(settings.FutName, error));

    // Page names become links in index tables and lines in the list of pages written: they
    // must stay in the main page's folder and on one line.
    const bool splitting = IsSplitting(settings);
    const std::string& child = settings.ChildFileName;
    if (splitting && (child.find('/') != std::string::npos ||
                      child.find("..") != std::string::npos || HoldsLineBreak(child)))
        AddOnce(problems, UnsafeChildFileNameMessage(child));
    if (IsIndexMode(settings))
        for (const std::string& input : inputs)
            if (HoldsLineBreak(FilePageStem(input)))
                AddOnce(problems, InputNameWithLineBreakMessage(input));

    if (settings.OutFile.empty())
        return problems;
    CheckOutput(settings.OutFile, problems);

    // Writing the main page over a file the run reads would destroy that file before it is read.
    FileIdentity out = IdentifyFile(settings.OutFile);
    FileRegistry read;
    for (const std::string& file : FilesReadBy(settings))
        read.AddRead(file);
    if (read.IsRead(out))
        AddOnce(problems, OutputIsInputMessage(settings.OutFile));
    return problems;
}

} // namespace quorvane::engine
