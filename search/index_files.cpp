/*
 * Writes the search's output once pages are added. Finish flushes rows and texts, makes the
 * folder, writes the assets, copies the stored data files under a new index number, has
 * WriteBuckets write the page lists, and only then writes meta.js, tidies other numbers away and
 * writes the search page. WriteFile and CopyStored each open, fill and publish one file and record
 * its path when that fails. WriteBuckets takes entries either from memory or by merging the
 * spilled runs; both feed the same add and flushUpTo steps.
 */
#include "search/search_index.h"

#include "engine/files/page_paths.h"
#include "engine/pages/page_links.h"
#include "search/index_versions.h"
#include "search/js_text.h"
#include "search/posting_runs.h"
#include "search/search_assets.h"
#include "search/search_page.h"

#include <algorithm>
#include <cerrno>

// Writing the search's files once every page is added: the scripts and the search page, the
// rows and texts files set aside during the run, the buckets of the page lists, and meta.js.
namespace quorvane::search {
namespace {

// Bucket files are made about this large: a query loads one for each pair it holds.
constexpr std::uint64_t kBucketFileBytes = 96 * 1024;

int WriteFile(engine::PageFiles& files, const std::string& path, std::string_view content,
              std::string& failedPath) {
    int error = 0;
    std::unique_ptr<engine::PageOutput> output = files.Open(path, false, error);
    if (output && (error = output->Write(content.data(), content.size())) == 0)
        error = output->Publish();
    // Open may give no output yet no error; that is reported as EIO, so a missing file never
    // passes for success.
    if (error == 0 && !output)
        error = EIO;
    if (error != 0)
        failedPath = path;
    return error;
}

// Writes bytes [offset, offset + size) of `from` to the file at `path`, a block at a time.
int CopyStored(engine::PageFiles& files, const std::string& path, const engine::ScratchFile& from,
               std::uint64_t offset, std::uint64_t size, std::string& failedPath) {
    int error = 0;
    std::unique_ptr<engine::PageOutput> output = files.Open(path, false, error);
    std::vector<char> block;
    // Each pass reads at most 1 MiB, and done advances by what was actually read.
    for (std::uint64_t done = 0; output && error == 0 && done < size; done += block.size()) {
        error = from.ReadAt(offset + done, std::min<std::uint64_t>(size - done, 1u << 20), block);
        // A read that gives nothing before size is reached would loop for ever, so it counts as
        // EIO.
        if (error == 0 && block.empty())
            error = EIO;
        if (error == 0)
            error = output->Write(block.data(), block.size());
    }
    if (output && error == 0)
        error = output->Publish();
    if (error == 0 && !output)
        error = EIO;
    if (error != 0)
        failedPath = path;
    return error;
}

} // namespace

int SearchIndexBuilder::WriteBuckets(engine::PageFiles& files, const std::string& folder,
                                     std::string& failedPath, std::uint32_t& bucketBits) {
    // An estimate of the bucket data: the postings plus 8 bytes for each key.
    const std::uint64_t total = totalPostingBytes_ + totalKeys_ * 8;
    bucketBits = 0;
    // bucketBits becomes the smallest count, at most 16, that brings total >> bits within 96 KiB;
    // for total = 1,000,000 the values run 1,000,000, 500,000, 250,000, 125,000, 62,500, so
    // bucketBits = 4 and 16 files are written.
    while (bucketBits < 16 && (total >> bucketBits) > kBucketFileBytes)
        ++bucketBits;
    // A key's file is the top bucketBits bits of its hash; with 0 bits every key goes to file 0,
    // and the test avoids a shift by 32, which a 32-bit value does not allow.
    const auto fileOf = [bucketBits](std::uint32_t hash) {
        return bucketBits == 0 ? 0u : hash >> (32 - bucketBits);
    };

    std::string content;
    std::uint32_t current = 0;
    bool open = false;
    // flushUpTo only moves forward: it writes each file before `file` and leaves `file` open for
    // appending, so entries must arrive in nondecreasing file order or they land in a later file.
    auto flushUpTo = [&](std::uint32_t file) -> int {
        // Every bucket file is written, an empty one too, so that none is left from a run
        // before.
        for (;;) {
            if (!open) {
                content.clear();
                AppendFileStart(content, "bucket", current);
                content += '"';
                open = true;
            }
            if (current == file)
                return 0;
            // Ends the open string and writes the file as b<current> under this index's number,
            // b3-7.js for file 3 of index 7.
            content += "\");\n";
            if (int error = WriteFile(files,
                                      folder + "/" +
                                          IndexFileName("b" + std::to_string(current), version_),
                                      content, failedPath))
                return error;
            open = false;
            ++current;
        }
    };
    auto add = [&](const Entry& e) -> int {
        if (int error = flushUpTo(fileOf(e.hash)))
            return error;
        // Each entry is four numbers and its data: the key without its low 21 bits, those 21 bits,
        // the count, and the data's length.
        AppendNumber(static_cast<std::uint64_t>(e.key >> 21), content);
        AppendNumber(static_cast<std::uint64_t>(e.key & 0x1FFFFF), content);
        AppendNumber(e.count, content);
        AppendNumber(e.data.size(), content);
        content += e.data;
        return 0;
    };

    // No run was spilled, so all lists are in memory; they come out in SortedLists's order, each
    // taken before postings_ is cleared.
    if (runs_.empty()) {
        for (const ListPlace& place : SortedLists())
            if (int error = add(TakeEntry(place)))
                return error;
        postings_.clear();
    } else {
        // The lists still in memory become the last run, so the merge reads every list from files.
        if (!postings_.empty())
            if (int error = SpillRun())
                return error;
        std::vector<RunReader> readers;
        std::vector<Entry> heads(runs_.size());
        std::vector<bool> live(runs_.size());
        int error = 0;
        for (const Run& run : runs_)
            readers.emplace_back(*run.file);
        for (std::size_t i = 0; i < readers.size(); ++i)
            live[i] = readers[i].Next(heads[i], error);
        if (error != 0)
            return error;
        for (;;) {
            std::size_t best = readers.size();
            // best moves only when Before holds strictly, so among heads that Before ranks equal
            // the lowest run wins; any other head with the same key stands in a later run, which
            // is why the join looks only after best.
            for (std::size_t i = 0; i < readers.size(); ++i)
                if (live[i] && (best == readers.size() || Before(heads[i], heads[best])))
                    best = i;
            if (best == readers.size())
                break;
            // Runs hold pages in order, so the same key in a later run follows.
            Entry merged = std::move(heads[best]);
            // Each reader taken from is advanced at once; Next returns false at its end, and a
            // failure through error is checked once the joins are done.
            live[best] = readers[best].Next(heads[best], error);
            for (std::size_t i = best + 1; i < readers.size(); ++i) {
                if (live[i] && heads[i].key == merged.key) {
                    Join(merged, heads[i]);
                    live[i] = readers[i].Next(heads[i], error);
                }
            }
            if (error != 0)
                return error;
            if (int failed = add(merged))
                return failed;
        }
    }
    // Asking for file 2^bucketBits writes the last file and every empty one before it; the file it
    // opens for 2^bucketBits is never written.
    if (int error = flushUpTo(1u << bucketBits))
        return error;
    return 0;
}

int SearchIndexBuilder::Finish(engine::PageFiles& files, const std::string& mainPage,
                               std::string& failedPath) {
    if (pageName_.empty())
        Additions(mainPage);
    StopWorker();
    FlushRows(true);
    FlushTexts(true);
    // An error left by the run or by the final flushes is reported against the main page before
    // anything in the folder is touched.
    if (error_ != 0) {
        failedPath = mainPage;
        return error_;
    }
    const std::string searchPage = engine::PageBeside(mainPage, pageName_);
    const std::string folder = engine::PageBeside(mainPage, folderName_);
    if (int error = files.MakeFolder(folder)) {
        failedPath = folder;
        return error;
    }
    for (const auto& [name, content] : SearchAssets())
        if (int error = WriteFile(files, folder + "/" + std::string(name), content, failedPath))
            return error;

    // The data files first, under this index's number, and meta.js, which names it, last.
    version_ = NextIndexVersion(folder);
    // These copies and WriteBuckets both name their files with version_, so it is set before
    // either.
    for (const StoredFile& stored : storedFiles_)
        if (int error = CopyStored(files, folder + "/" + IndexFileName(stored.name, version_),
                                   *stored.in, stored.offset, stored.size, failedPath))
            return error;
    std::uint32_t bucketBits = 0;
    if (int error = WriteBuckets(files, folder, failedPath, bucketBits))
        return error;

    // meta.js holds the index number, the page count, the bucket bits, rows per file and each text
    // chunk's start; NextIndexVersion reads the number back after "version:".
    std::string meta = "QS.meta({version:" + std::to_string(version_) +
                       ",pages:" + std::to_string(pages_) +
                       ",bucketBits:" + std::to_string(bucketBits) +
                       ",rowsPerFile:" + std::to_string(kRowsPerFile) + ",textStarts:[";
    for (std::size_t i = 0; i < textChunkStarts_.size(); ++i) {
        if (i > 0)
            meta += ',';
        meta += std::to_string(textChunkStarts_[i]);
    }
    meta += "]});\n";
    // meta.js is written only after every data file is published; any failure before this point
    // leaves the folder's meta.js as it was.
    if (int error = WriteFile(files, folder + "/meta.js", meta, failedPath))
        return error;
    // Files of other numbers go only once meta.js names the new one; the tidy reports no failure.
    TidyIndexFolder(folder, version_);
    // The search page comes last, and its result is Finish's.
    return WriteFile(files, searchPage,
                     SearchPageHtml(engine::NameOf(mainPage), folderName_, texts_), failedPath);
}

} // namespace quorvane::search
