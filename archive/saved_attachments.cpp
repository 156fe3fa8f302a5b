/*
 * Saves each message's attachments into a folder of its own beside the index page. BeginMessage
 * works out the folder paths and resets the per-message state, and each later Save call handles
 * one attachment: it makes the folders when first needed, picks a free name, streams the bytes
 * into an output from the run's page files, and then publishes or discards it. Every failure is
 * recorded in the run's failure record and reported as false.
 */
#include "archive/saved_attachments.h"

#include "archive/attachment_names.h"
#include "engine/files/output_folder.h"
#include "engine/files/page_paths.h"

#include <cerrno>

namespace quorvane::archive {

using namespace engine;

namespace {

// Enough of a file's start to see whether it begins like markup.
constexpr std::size_t kStartLength = 512;

} // namespace

void SavedAttachments::BeginMessage(const std::string& indexPage, std::uint64_t message) {
    std::string_view indexName = NameOf(indexPage);
    // With no dot, rfind gives npos and substr keeps the whole name; a name that starts with its
    // only dot gives an empty stem, so the whole name is used. For example, "log.htm" gives "log"
    // followed by kAttachmentFoldersEnd.
    std::string stem(indexName.substr(0, indexName.rfind('.')));
    if (stem.empty())
        stem = indexName;
    filesFolderName_ = stem + std::string(kAttachmentFoldersEnd);
    filesFolder_ = PageBeside(indexPage, filesFolderName_);
    folder_ = filesFolder_ + "/" + std::to_string(message);
    message_ = message;
    count_ = 0;
    folderMade_ = false;
    names_.clear();
}

bool SavedAttachments::MakeFolders(RunContext& run) {
    if (folderMade_)
        return true;
    // The files folder comes first because the message's folder lies inside it. A failure leaves
    // folderMade_ false, so the next Save tries again.
    for (const std::string* folder : {&filesFolder_, &folder_}) {
        if (int error = run.pageFiles.MakeFolder(*folder); error != 0) {
            run.failure.Record(RunFailure::Kind::Write, *folder, error);
            return false;
        }
    }
    folderMade_ = true;
    return true;
}

std::string SavedAttachments::FreePath(RunContext& run, std::string& name) {
    const std::string wanted = name;
    // Numbered names are always made from the name first asked for, with 2, then 3, and so on.
    // `name` is updated in place so the caller keeps the name chosen. The loop ends only when a
    // name is free both among this message's names and among the files the run reads.
    for (std::uint64_t k = 2;; ++k) {
        std::string path = folder_ + "/" + name;
        if (names_.count(name) == 0 && !run.files.IsRead(run.files.Identify(path))) {
            names_.insert(name);
            return path;
        }
        name = NumberedName(wanted, k);
    }
}

bool SavedAttachments::Save(RunContext& run, TextSource& source, const AttachmentInfo& info,
                            const std::string& input, Saved& saved) {
    // The count grows before the folders are made, so an attachment that fails still uses up its
    // number for SafeAttachmentName.
    ++count_;
    if (!MakeFolders(run))
        return false;
    std::string name = SafeAttachmentName(info.name, info.type, count_);
    const bool guessed = TypeLeftToContents(name);

    // The name waits for the first bytes when the browser would judge the file by them.
    std::string start;
    std::string path;
    std::unique_ptr<PageOutput> output;
    int writeError = 0;
    // Opening waits so that AsText can still change the name before a path is chosen. EIO stands
    // in when the output cannot be opened and gives no error of its own.
    auto open = [&] {
        if (guessed && BeginsLikeMarkup(start))
            name = AsText(name);
        path = FreePath(run, name);
        output = run.pageFiles.OpenSaved(path, writeError);
        if (!output && writeError == 0)
            writeError = EIO;
        return output != nullptr;
    };
    auto write = [&](std::string_view bytes) {
        if (bytes.empty())
            return true;
        writeError = output->Write(bytes.data(), bytes.size());
        return writeError == 0;
    };
    const bool read = source.ReadAttachment([&](std::string_view piece) {
        // The first bytes are buffered until there are at least 512 of them. Pieces of 300 and 300
        // bytes leave 300 after the first; the second brings the buffer to 600, which opens the
        // file and writes all 600 at once.
        if (!output && guessed && start.size() < kStartLength) {
            start.append(piece);
            return start.size() < kStartLength || (open() && write(start));
        }
        // Without a guessed type, `start` is empty here, and write() returns true for no bytes.
        if (!output && (!open() || !write(start)))
            return false;
        return write(piece);
    });
    // A guessed attachment shorter than 512 bytes, or an empty one, is never opened while reading,
    // so it is opened and written here.
    if (read && !output && open())
        (void)write(start);
    // The file is published only when every read and write succeeded; otherwise its output is
    // discarded.
    if (output && writeError == 0 && read) {
        writeError = output->Publish();
        output.reset();
    }
    if (output)
        output->Discard();

    if (writeError != 0) {
        run.failure.Record(RunFailure::Kind::Write, path.empty() ? folder_ + "/" + name : path,
                           writeError);
        return false;
    }
    // EIO stands in when the source reports no error of its own.
    if (!read) {
        run.failure.Record(RunFailure::Kind::Read, input,
                           source.Error() != 0 ? source.Error() : EIO);
        return false;
    }
    saved.name = std::move(name);
    saved.href = AttachmentHref(filesFolderName_, message_, saved.name);
    return true;
}

} // namespace quorvane::archive
