/*
 * Gives page listeners the run's files. Open and OpenSaved each claim the path first, so a path
 * the run already holds, or one claimed earlier, is refused with EEXIST. MakeFolder only checks
 * the path, without claiming it.
 */
#include "engine/run/listener_files.h"

#include <cerrno>

namespace quorvane::engine {

bool ListenerFiles::Claim(const std::string& path, int& error) {
    if (run_.IsTaken(path)) {
        error = EEXIST;
        return false;
    }
    run_.files.AddWritten(path);
    return true;
}

std::unique_ptr<PageOutput> ListenerFiles::Open(const std::string& path, bool fresh, int& error) {
    if (!Claim(path, error))
        return nullptr;
    return run_.pageFiles.Open(path, fresh, error);
}

int ListenerFiles::MakeFolder(const std::string& path) {
    if (run_.IsTaken(path))
        return EEXIST;
    return run_.pageFiles.MakeFolder(path);
}

std::unique_ptr<PageOutput> ListenerFiles::OpenSaved(const std::string& path, int& error) {
    if (!Claim(path, error))
        return nullptr;
    return run_.pageFiles.OpenSaved(path, error);
}

} // namespace quorvane::engine
