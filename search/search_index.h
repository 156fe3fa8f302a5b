#pragma once

#include "engine/files/scratch_file.h"
#include "engine/interfaces/conversion_settings.h"
#include "engine/interfaces/page_text_listener.h"
#include "engine/texts/page_encoding.h"
#include "search/posting_runs.h"
#include "search/text_packing.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quorvane::search {

// How the search of an archive looks to its reader.
struct SearchPageTexts {
    std::string title = "検索";        // the search page's title and the boxes' label
    std::string button = "検索";       // the button beside a box
    std::string indexCaption = "目次"; // the link back to the index page
};

// Builds the search of one run from what its listed pages show, and writes it beside the main
// page: the search page "<stem>-search.htm" and the folder "<stem>-search/" with the index as
// scripts that the page loads (never fetched, so that it works from a local folder), with the
// search page's own script and style. The index holds, for every character and every pair of
// characters of a page's folded text (see text_folding.h), the pages that hold it; the pages'
// rows; and their texts, to confirm longer terms and to show where they stand.
//
// The run's thread only hands each page's lines over, a piece of about a mebibyte at a time; a
// thread of the builder's own folds them and adds them to the index, so that on a machine with
// a second core the run hardly waits. What waits between the threads is bounded in bytes, and a
// page is added a piece at a time, its text packed as it comes: the memory a page takes is a
// constant and its longest line, however long the page.
// Postings are kept in memory until they pass `memoryBudget` bytes, then set aside in a sorted
// run in a temporary file; the runs are merged when the index is written, so memory stays flat
// in the number of pages.
class SearchIndexBuilder : public engine::PageTextListener {
public:
    explicit SearchIndexBuilder(engine::PageEncoding pages, SearchPageTexts texts = {},
                                std::size_t memoryBudget = 96u << 20);
    ~SearchIndexBuilder() override;

    engine::PageAdditions Additions(const std::string& mainPage) override;
    void BeginPage(std::string_view name) override;
    void AddText(std::string_view text) override;
    void EndPage(const engine::ListedPage& row) override;
    void DropPage() override;
    int Finish(engine::PageFiles& files, const std::string& mainPage,
               std::string& failedPath) override;

    // The number of pages listed, once Finish has been called.
    [[nodiscard]] std::uint32_t Pages() const { return pages_; }
    // The search page's and the folder's bare names, once Additions has been asked.
    [[nodiscard]] const std::string& SearchPageName() const { return pageName_; }
    [[nodiscard]] const std::string& FolderName() const { return folderName_; }

    struct Postings {
        std::uint32_t last = 0; // the last page added, when count > 0
        std::uint32_t count = 0;
        std::string data; // gaps between pages (the first from -1) as AppendNumber writes them
    };

private:
    struct StoredFile {
        std::string name; // in the folder, without the index's number and ".js"
        const engine::ScratchFile* in;
        std::uint64_t offset;
        std::uint64_t size;
    };

    // A piece of a page handed to the builder's thread: lines as told, in the pages' encoding.
    struct QueuedPage {
        std::string lines;
        std::vector<std::size_t> lineEnds;
        engine::ListedPage row; // when `last`
        bool first = true;      // the page's first piece
        bool last = true;       // the page's last piece
        bool dropped = false;   // the page's earlier pieces were handed over for nothing
    };
    // Pieces waiting for the builder's thread, at most, besides those it is adding, and the
    // bytes of lines they may hold together: the run waits beyond.
    static constexpr std::size_t kPagesInFlight = 32;
    static constexpr std::size_t kBytesInFlight = 4u << 20;
    // A page's lines are handed over once they pass this size, before the page ends.
    static constexpr std::size_t kPieceBytes = 1u << 20;
    // A piece's buffers are used again for a later page up to this size.
    static constexpr std::size_t kLargestSpare = 256u << 10;

    void Hand(bool last);
    void Work();
    void StopWorker();
    void AddPiece(const QueuedPage& piece);
    void AddRow(std::uint32_t page, const engine::ListedPage& row);
    void AddToTexts(std::uint32_t page, bool firstPiece);
    void WriteTextsOut(bool all);
    void AddGrams(std::uint32_t page);
    void AddGram(std::uint64_t key, std::uint32_t page);
    void FlushRows(bool last);
    void FlushTexts(bool last);
    int Store(std::string name, const std::string& content);
    struct ListPlace {
        std::uint32_t hash;
        std::uint64_t key;
        Postings* list;
    };
    std::vector<ListPlace> SortedLists();
    static Entry TakeEntry(const ListPlace& place);
    int SpillRun();
    int WriteBuckets(engine::PageFiles& files, const std::string& folder, std::string& failedPath,
                     std::uint32_t& bucketBits);

    const engine::PageEncoding encoding_;
    const SearchPageTexts texts_;
    const std::size_t memoryBudget_;
    std::string pageName_;
    std::string folderName_;

    // The run's thread.
    bool inPage_ = false;
    QueuedPage inHand_;
    bool pieceHanded_ = false; // of the page in hand
    // Between the threads.
    std::mutex mutex_;
    std::condition_variable workerWake_;
    std::condition_variable runWake_;
    std::deque<QueuedPage> queue_;
    std::size_t queuedBytes_ = 0;
    std::vector<QueuedPage> spares_;
    bool workerWaiting_ = false;
    bool runWaiting_ = false;
    bool finishing_ = false;
    std::thread worker_;
    // The builder's thread, and Finish after it has ended.
    std::u32string chars_;  // the piece in hand's text as shown, lines joined by LF
    std::u32string folded_; // and folded, after the last folded character of the page before it
    bool foldedBefore_ = false; // the page's earlier pieces left a folded character
    bool breakPending_ = false; // empty lines since the last that showed something
    std::u32string fieldChars_; // scratch for the rows' fields
    std::string field_;
    struct CacheSlot {
        std::uint64_t key = ~std::uint64_t(0);
        Postings* list = nullptr;
        std::uint32_t page = ~std::uint32_t(0); // the last page added through this slot
    };
    static constexpr int kCacheBits = 14;
    std::vector<CacheSlot> cache_ = std::vector<CacheSlot>(std::size_t(1) << kCacheBits);
    static constexpr char32_t kCharPages = 0x10000;
    std::vector<std::uint32_t> charPages_ = std::vector<std::uint32_t>(kCharPages); // page + 1
    std::uint32_t pages_ = 0;

    std::unordered_map<std::uint64_t, Postings> postings_;
    std::size_t postingsBytes_ = 0; // an estimate of what postings_ takes
    std::uint64_t totalPostingBytes_ = 0;
    std::uint64_t totalKeys_ = 0; // counted over runs, so an over-count when keys repeat
    struct Run {
        std::unique_ptr<engine::ScratchFile> file;
    };
    std::vector<Run> runs_;

    std::string rows_; // the rows of the rows file in hand
    std::uint32_t rowsInChunk_ = 0;
    std::u16string textsUnits_; // units of the texts file in hand for the packer, pages apart by U+0001
    UnitPacker packer_;
    std::string packed_;        // what the packer gave, not yet in textFiles_
    std::string escaped_;
    std::uint32_t textsChunkPages_ = 0;
    std::size_t textsChunkBytes_ = 0; // their size in UTF-8
    std::vector<std::uint32_t> textChunkStarts_; // the first page of each texts file
    engine::ScratchFile stored_;                 // finished rows files
    engine::ScratchFile textFiles_;              // texts files, the one in hand last
    std::uint64_t textsFileStart_ = 0;           // where the one in hand starts in textFiles_
    std::vector<StoredFile> storedFiles_;
    std::uint32_t version_ = 0; // of the index written, once Finish writes it
    int error_ = 0;
};

// The pair of `first` and `second` (0 for a single character) as the index keys it, and the
// hash that sorts keys into bucket files: the search page's script computes the same.
[[nodiscard]] constexpr std::uint64_t GramKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 21) | second;
}
[[nodiscard]] std::uint32_t GramHash(char32_t first, char32_t second);

// The builder for a run with `settings`, when they ask for a search; nullptr otherwise.
[[nodiscard]] std::unique_ptr<SearchIndexBuilder>
SearchIndexFor(const engine::ConversionSettings& settings);

// Pages per rows file.
inline constexpr std::uint32_t kRowsPerFile = 256;

} // namespace quorvane::search
