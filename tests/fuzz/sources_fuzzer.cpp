// Feeds arbitrary bytes to the decoding library as a text and as mail, and checks what must
// hold for any file: reading ends, lines never hold a line end, lines for UTF-8 pages are valid
// UTF-8, the count of lines is the number read, a second read gives the same lines, and the
// number of lines stays in proportion to the file.
#include "engine/utf8_text.h"
#include "sources/file_text_sources.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvane;

void Require(bool holds) {
    if (!holds)
        std::abort();
}

std::vector<std::string> ReadAll(sources::FileTextSources& sources, const std::string& path,
                                 const engine::TextOptions& options) {
    std::vector<std::string> lines;
    int error = 0;
    auto source = sources.Open(path, engine::TextRole::Input, options, error);
    if (!source)
        return lines;
    std::string_view line;
    while (source->Next(line)) {
        Require(line.find_first_of("\r\n") == std::string_view::npos);
        if (options.page == engine::PageEncoding::Utf8)
            Require(engine::ValidUtf8Prefix(line) == line.size());
        if (options.mail)
            Require(source->Message() != nullptr);
        lines.emplace_back(line);
    }
    Require(source->Error() == 0);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("sources-fuzz", 0);
    Require(fd >= 0);
    Require(ftruncate(fd, 0) == 0);
    Require(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    for (bool mail : {false, true}) {
        for (auto page : {engine::PageEncoding::Utf8, engine::PageEncoding::ShiftJis}) {
            engine::TextOptions options;
            options.mail = mail;
            options.page = page;
            options.messageMarker = "Message:";
            sources::FileTextSources sources;
            std::int64_t counted = -1;
            int error = 0;
            Require(sources.CountLines(path, engine::TextRole::Input, options, counted, error));
            const auto first = ReadAll(sources, path, options);
            Require(counted == static_cast<std::int64_t>(first.size()));
            Require(ReadAll(sources, path, options) == first);
            Require(first.size() <= 4 * size + 16);
        }
    }
    return 0;
}
