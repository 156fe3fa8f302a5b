/*
 * Makes a uniquely named temporary folder through mkdtemp and removes it with its whole tree when
 * the object goes, first adding owner rights to every folder inside so that read-only folders left
 * by a test can be emptied. ScopedConfigHome builds on it: its TempFolder member exists before its
 * constructor body points XDG_CONFIG_HOME there, and its destructor restores the earlier value, or
 * unsets the variable, before that folder is removed.
 */
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace quorvane::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the pattern must be a writable buffer; on success
    // it holds the created folder's path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Every call below takes this error code instead of throwing, since a destructor must not
    // throw; errors are ignored and may leave parts of the folder behind.
    std::error_code ignored;
    // Tests make folders read-only to provoke failures; give the rights back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    // The iterator never yields the top folder itself, so it gets its rights back separately.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

ScopedConfigHome::ScopedConfigHome() {
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
        saved_ = value;
        hadValue_ = true;
    }
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
    if (hadValue_)
        setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace quorvane::testing
