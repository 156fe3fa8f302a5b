/*
 * Pure string work on paths and page names, with no look at the disk: it places pages beside an
 * index page, splits paths into folder and name, builds child page names and input-file stems, and
 * finds text by character position.
 */
#include "engine/files/page_paths.h"

#include <charconv>

namespace quorvane::engine {

std::string PageBeside(std::string_view indexPage, std::string_view name) {
    std::size_t slash = indexPage.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(name);
    // The slash is kept, so "/web/log.htm" gives "/web/" and the name follows it directly.
    std::string path(indexPage.substr(0, slash + 1));
    path += name;
    return path;
}

std::string_view NameOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string ChildPageName(std::string_view stem, std::uint64_t counter) {
    char digits[24];
    // Twenty-four bytes hold the twenty digits of the largest 64-bit counter, so the conversion
    // always has room.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, counter);
    std::size_t length = static_cast<std::size_t>(end - digits);
    std::string name(stem);
    // Pads to four digits: 7 gives "0007", while 12345 gets no zeros.
    if (length < 4)
        name.append(4 - length, '0');
    name.append(digits, length);
    name += ".htm";
    return name;
}

std::string FilePageStem(std::string_view inputPath) {
    std::size_t dot = inputPath.rfind('.');
    if (dot != std::string_view::npos)
        inputPath = inputPath.substr(0, dot);
    std::size_t slash = inputPath.rfind('/');
    if (slash != std::string_view::npos)
        inputPath = inputPath.substr(slash + 1);
    return std::string(inputPath);
}

std::int64_t FindText(std::string_view text, std::string_view sought) {
    if (text.empty())
        return 0;
    std::size_t at = text.find(sought);
    if (at == std::string_view::npos)
        return 0;
    // UTF-8 never starts a character inside another, so a byte match is a character match;
    // the position counts the characters before it.
    std::int64_t position = 1;
    // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted: in "件名: a" the
    // colon is at byte 6, after two three-byte characters, so the position is 3.
    for (std::size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++position;
    return position;
}

} // namespace quorvane::engine
