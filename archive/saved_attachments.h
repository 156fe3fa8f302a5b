#pragma once

#include "engine/context/run_context.h"
#include "engine/interfaces/text_source.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace quorvane::archive {

using engine::AttachmentInfo;
using engine::RunContext;
using engine::TextSource;

// A mail's attachments saved beside the page that holds its index: each message's under
// "<stem>-files/<n>/", where <stem> is the index page's name without its extension and <n> the
// message's number in the run. Each file is written into a hidden temporary file in its folder
// and renamed into place when complete, like a page, and is never executable.
class SavedAttachments {
public:
    // What became of a saved attachment.
    struct Saved {
        std::string name; // its name on disk (UTF-8)
        std::string href; // its path from the index page's folder, as HREF or SRC holds it
    };

    // The attachments that follow belong to message `message` of the run, listed in the page
    // `indexPage`.
    void BeginMessage(const std::string& indexPage, std::uint64_t message);

    // Saves the attachment `info` that `source` stands at, read from the input `input`, under
    // its name made safe (SafeAttachmentName; ".txt" appended too when its name leaves its type
    // to the browser's guess and it begins like markup), numbered when another attachment of
    // the message has that name or the run reads a file there. Returns false when the run
    // failed: a folder or the file could not be written, or the attachment read.
    [[nodiscard]] bool Save(RunContext& run, TextSource& source, const AttachmentInfo& info,
                            const std::string& input, Saved& saved);

private:
    [[nodiscard]] bool MakeFolders(RunContext& run);
    // The path the attachment goes to, under `name` or a numbered form of it.
    std::string FreePath(RunContext& run, std::string& name);

    std::string filesFolderName_; // "<stem>-files"
    std::string filesFolder_;     // its path
    std::string folder_;          // the message's folder
    std::uint64_t message_ = 0;
    std::uint64_t count_ = 0;     // attachments of the message so far
    bool folderMade_ = false;
    std::unordered_set<std::string> names_; // the names taken in the message's folder
};

} // namespace quorvane::archive
