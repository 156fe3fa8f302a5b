/*
 * Numbers each index's data files and clears away files of other numbers. NextIndexVersion reads
 * the number from the folder's meta.js and adds one, IndexFileName puts a number into a data
 * file's name, and TidyIndexFolder deletes data files that VersionOf parses to another number or
 * to the unnumbered form, with leftover temporary files.
 */
#include "search/index_versions.h"

#include "engine/files/output_folder.h"

#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <dirent.h>
#include <unistd.h>

namespace quorvane::search {
namespace {

// The number of an index data file's name, -1 for the name of an index written before files
// carried one, and -2 for any other name.
std::int64_t VersionOf(std::string_view name) {
    // "b3-7.js" gives 7, "b3.js" gives -1, "meta.js" and "b-7.js" give -2.
    if (name.size() < 5 || (name[0] != 'b' && name[0] != 'r' && name[0] != 't') ||
        name.substr(name.size() - 3) != ".js")
        return -2;
    std::size_t i = 1;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])))
        ++i;
    if (i == 1)
        return -2;
    if (i == name.size() - 3)
        return -1;
    if (name[i] != '-' || i + 1 == name.size() - 3)
        return -2;
    std::int64_t version = 0;
    for (++i; i < name.size() - 3; ++i) {
        // The bound stops the parse well before the value could overflow; a longer number counts
        // as no index name.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || version > (1LL << 40))
            return -2;
        version = version * 10 + (name[i] - '0');
    }
    return version;
}

} // namespace

std::uint32_t NextIndexVersion(const std::string& folder) {
    std::ifstream in(folder + "/meta.js", std::ios::binary);
    // A missing meta.js reads as empty, so the loop below does not run and the result is 1;
    // "version:7" gives 8.
    const std::string meta((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = meta.find("version:");
    std::uint32_t version = 0;
    // Digits stop once the value reaches 2^28, so ten times it plus a digit stays within 32 bits.
    for (std::size_t i = at == std::string::npos ? meta.size() : at + 8;
         i < meta.size() && std::isdigit(static_cast<unsigned char>(meta[i])) && version < 1u << 28;
         ++i)
        version = version * 10 + static_cast<std::uint32_t>(meta[i] - '0');
    return version + 1;
}

std::string IndexFileName(std::string_view stem, std::uint32_t version) {
    std::string name(stem);
    name += '-';
    name += std::to_string(version);
    name += ".js";
    return name;
}

void TidyIndexFolder(const std::string& folder, std::uint32_t version) {
    engine::OutputFolderLock lock;
    // Another run holding the folder leaves it untouched.
    if (lock.TryTake(folder) != 0)
        return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Once fdopendir succeeds the stream owns fd and closedir closes it; only on failure is fd
    // closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const std::int64_t of = VersionOf(name);
        // Entries that VersionOf gives -2, meta.js and "." among them, stay unless they are
        // temporary page names; failed unlinks are ignored.
        if ((of != -2 && of != version) || engine::IsTemporaryPageName(name))
            (void)::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace quorvane::search
