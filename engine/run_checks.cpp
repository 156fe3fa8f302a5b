/*
 * Checks a run's settings against the file system before anything is written, collecting each
 * problem as one message line. CheckBeforeRun gathers the inputs through InputsOf, opens each
 * input, header and footer file to see that it can be read as a file and not a folder, checks the
 * main page's folder and the main page itself, and finally compares the main page with every file
 * the run reads.
 */
#include "engine/run_checks.h"

#include "engine/file_identity.h"
#include "engine/page_paths.h"
#include "engine/run_messages.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::engine {
namespace {

// 0 when `path` can be opened for reading as a file, else an errno value. The check must not
// wait on a pipe, and a folder is not a text.
int ReadableFileError(const std::string& path) {
    // O_NONBLOCK keeps the open of a pipe with no writer from blocking; the file is only opened,
    // never read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    // fstat on the open descriptor checks the very file that was opened, and a folder can be
    // opened read-only, so it needs its own test.
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    ::close(fd);
    return error;
}

// False also when stat fails, so a missing path counts as no folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A linear search, so an input listed twice still yields one message.
void AddOnce(std::vector<std::string>& problems, std::string problem) {
    if (std::find(problems.begin(), problems.end(), problem) == problems.end())
        problems.push_back(std::move(problem));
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

    // Without a main page name there is no folder or identity to check.
    if (settings.OutFile.empty())
        return problems;
    const std::string folder = FolderOf(settings.OutFile);
    if (!IsFolder(folder))
        AddOnce(problems, MissingOutputFolderMessage(folder));
    else if (IsFolder(settings.OutFile))
        AddOnce(problems, OutputIsFolderMessage(settings.OutFile));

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
