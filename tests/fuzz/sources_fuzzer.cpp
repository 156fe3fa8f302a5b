// Feeds arbitrary bytes to the decoding library as a text and as mail, and checks what must
// hold for any file: reading ends, lines never hold a line end, texts for UTF-8 pages are valid
// UTF-8, the count of lines (or messages) is the number read, a second read (mail decoded on
// several threads) gives the same, the number of lines stays in proportion to the file,
// forwarded messages begin and end in pairs, and attachments read as long as they say they are.
#include "engine/texts/utf8_text.h"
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

void RequireText(std::string_view text, const engine::TextOptions& options) {
    Require(text.find_first_of("\r\n") == std::string_view::npos);
    if (options.page == engine::PageEncoding::Utf8)
        Require(engine::ValidUtf8Prefix(text) == text.size());
}

void RequireInfo(const engine::MessageInfo* info, const engine::TextOptions& options) {
    Require(info != nullptr);
    for (const std::string* text : {&info->subject, &info->from, &info->date})
        RequireText(*text, options);
    for (const engine::MailHeader& header : info->headers)
        RequireText(header.value, options);
}

std::vector<std::string> ReadAll(sources::FileTextSources& sources, const std::string& path,
                                 const engine::TextOptions& options) {
    std::vector<std::string> items;
    int error = 0;
    std::size_t failed = 0;
    auto source = options.mail ? sources.OpenMail({path}, options, error, failed)
                               : sources.Open(path, engine::TextRole::Input, options, error);
    if (!source)
        return items;
    int forwards = 0;
    std::string_view line;
    while (source->Next(line)) {
        RequireText(line, options);
        switch (source->Item()) {
        case engine::TextItem::Line:
        case engine::TextItem::Notice:
            // Marked, so that a line that reads like an item is not taken for one.
            items.push_back(options.mail ? "=" + std::string(line) : std::string(line));
            break;
        case engine::TextItem::Message:
            Require(forwards == 0);
            RequireInfo(source->Message(), options);
            items.push_back("@message " + source->Message()->subject);
            break;
        case engine::TextItem::ForwardBegin:
            ++forwards;
            RequireInfo(source->Forwarded(), options);
            items.push_back("@forward");
            break;
        case engine::TextItem::ForwardEnd:
            Require(--forwards >= 0);
            items.push_back("@end");
            break;
        case engine::TextItem::Attachment: {
            Require(source->Attachment() != nullptr);
            std::uint64_t size = 0;
            Require(source->ReadAttachment([&](std::string_view piece) {
                size += piece.size();
                return true;
            }));
            Require(size == source->Attachment()->size);
            items.push_back("@attachment " + source->Attachment()->name);
            break;
        }
        }
        if (options.mail)
            Require(source->Message() != nullptr);
    }
    Require(forwards == 0);
    Require(source->Error() == 0);
    return items;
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
            options.mailHeaders = {"From", "To", "Date", "Subject"};
            options.attachmentContents = true;
            options.decodeThreads = 1;
            sources::FileTextSources sources;
            std::int64_t counted = -1;
            int error = 0;
            std::size_t failed = 0;
            if (mail)
                Require(sources.CountMessages({path}, options, counted, error, failed));
            else
                Require(sources.CountLines(path, engine::TextRole::Input, options, counted, error));
            const auto first = ReadAll(sources, path, options);
            const auto read = mail ? std::count_if(first.begin(), first.end(),
                                                   [](const std::string& item) {
                                                       return item.starts_with("@message ");
                                                   })
                                   : static_cast<std::ptrdiff_t>(first.size());
            Require(counted == read);
            // Messages decoded on other threads read the same.
            options.decodeThreads = 3;
            Require(ReadAll(sources, path, options) == first);
            Require(first.size() <= 4 * size + 16);
            if (mail) {
                options.order = engine::MessageOrder::Date;
                Require(ReadAll(sources, path, options).size() == first.size());
            }
        }
    }
    return 0;
}
