#include "search/search_index.h"

#include "engine/files/page_paths.h"
#include "engine/pages/page_links.h"
#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"
#include "search/encoded_runs.h"
#include "search/js_text.h"
#include "search/posting_runs.h"
#include "search/search_page.h"
#include "search/shown_characters.h"
#include "search/text_folding.h"
#include "search/text_packing.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>

namespace quorvane::search {
namespace {

// A texts file is closed once its pages hold this many bytes, before packing: a query that
// must confirm a page loads the whole file.
constexpr std::size_t kTextsFileBytes = 48 * 1024;
// What a posting list costs in memory besides its data: the hash node and its slot.
constexpr std::size_t kPostingsOverhead = 72;

// Separates the pages of a texts file.
constexpr char16_t kTextsPageEnd = 0x0001;

} // namespace

std::unique_ptr<SearchIndexBuilder> SearchIndexFor(const engine::ConversionSettings& settings) {
    if (!settings.SearchIndex)
        return nullptr;
    return std::make_unique<SearchIndexBuilder>(settings.PageCode);
}

std::uint32_t GramHash(char32_t first, char32_t second) {
    std::uint32_t h = static_cast<std::uint32_t>(first) * 0x9E3779B1u + second;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE3Du;
    h ^= h >> 16;
    return h;
}

SearchIndexBuilder::SearchIndexBuilder(engine::PageEncoding pages, SearchPageTexts texts,
                                       std::size_t memoryBudget)
    : encoding_(pages), texts_(std::move(texts)), memoryBudget_(memoryBudget) {}

SearchIndexBuilder::~SearchIndexBuilder() {
    StopWorker();
}

engine::PageAdditions SearchIndexBuilder::Additions(const std::string& mainPage) {
    const std::string_view main = engine::NameOf(mainPage);
    const std::string stem(main.substr(0, main.rfind('.')));
    pageName_ = stem + "-search.htm";
    folderName_ = stem + "-search";
    return PageAdditionsFor(encoding_, pageName_, folderName_, texts_);
}

void SearchIndexBuilder::BeginPage(std::string_view) {
    inPage_ = true;
    pieceHanded_ = false;
    inHand_.lines.clear();
    inHand_.lineEnds.clear();
    inHand_.first = true;
}

void SearchIndexBuilder::AddText(std::string_view text) {
    if (!inPage_)
        return;
    inHand_.lines += text;
    inHand_.lineEnds.push_back(inHand_.lines.size());
    if (inHand_.lines.size() >= kPieceBytes)
        Hand(false);
}

void SearchIndexBuilder::EndPage(const engine::ListedPage& row) {
    if (!inPage_)
        return;
    inPage_ = false;
    inHand_.row = row;
    Hand(true);
}

void SearchIndexBuilder::Hand(bool last) {
    inHand_.last = last;
    const std::size_t bytes = inHand_.lines.size();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!worker_.joinable())
        worker_ = std::thread([this] { Work(); });
    const auto full = [this] {
        return queue_.size() >= kPagesInFlight ||
               (!queue_.empty() && queuedBytes_ >= kBytesInFlight);
    };
    if (full()) {
        runWaiting_ = true;
        runWake_.wait(lock, [&full] { return !full(); });
        runWaiting_ = false;
    }
    queue_.push_back(std::move(inHand_));
    queuedBytes_ += bytes;
    if (spares_.empty()) {
        inHand_ = QueuedPage();
    } else {
        inHand_ = std::move(spares_.back());
        spares_.pop_back();
        inHand_.lines.clear();
        inHand_.lineEnds.clear();
    }
    inHand_.first = last;
    inHand_.dropped = false;
    pieceHanded_ = !last;
    const bool wake = workerWaiting_;
    lock.unlock();
    // The threads wake each other only when the other waits: a page a time, waking would cost
    // more than many a page takes to add.
    if (wake)
        workerWake_.notify_one();
}

void SearchIndexBuilder::DropPage() {
    if (inPage_ && pieceHanded_) {
        // The index holds part of the page already. A run drops a page only when it fails, and
        // then writes no search; should it ask for one all the same, it learns that it cannot.
        inHand_.dropped = true;
        Hand(true);
    }
    inPage_ = false;
}

void SearchIndexBuilder::Work() {
    std::deque<QueuedPage> batch;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Pages added go back to the run to be filled again, unless they grew large.
        for (QueuedPage& done : batch)
            if (spares_.size() < kPagesInFlight && done.lines.capacity() <= kLargestSpare)
                spares_.push_back(std::move(done));
        batch.clear();
        if (queue_.empty() && !finishing_) {
            workerWaiting_ = true;
            workerWake_.wait(lock, [this] { return !queue_.empty() || finishing_; });
            workerWaiting_ = false;
        }
        if (queue_.empty())
            return;
        batch.swap(queue_);
        queuedBytes_ = 0;
        const bool wake = runWaiting_;
        lock.unlock();
        if (wake)
            runWake_.notify_one();
        for (const QueuedPage& page : batch) {
            if (error_ != 0)
                break;
            // Nothing thrown may leave the builder's thread; the run learns of it from Finish.
            try {
                AddPiece(page);
            } catch (const std::bad_alloc&) {
                error_ = ENOMEM;
            } catch (...) {
                error_ = EIO;
            }
        }
    }
}

void SearchIndexBuilder::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    workerWake_.notify_one();
    if (worker_.joinable())
        worker_.join();
}

void SearchIndexBuilder::AddGram(std::uint64_t key, std::uint32_t page) {
    // A text repeats its characters and pairs: most are found in the cache of lists last
    // used, which also knows whether the page in hand is already on the list, without a look
    // into the whole map or at the list itself.
    CacheSlot& slot = cache_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits)];
    if (slot.key == key) {
        if (slot.page == page)
            return;
    } else {
        auto [it, added] = postings_.try_emplace(key);
        slot.key = key;
        slot.list = &it->second;
        if (added) {
            postingsBytes_ += kPostingsOverhead;
            ++totalKeys_;
        }
    }
    slot.page = page;
    Postings& list = *slot.list;
    if (list.count > 0 && list.last == page)
        return;
    const std::size_t before = list.data.capacity();
    const std::size_t size = list.data.size();
    AppendNumber(list.count == 0 ? page + 1 : page - list.last, list.data);
    list.last = page;
    ++list.count;
    totalPostingBytes_ += list.data.size() - size;
    if (list.data.capacity() != before && list.data.capacity() > 15)
        postingsBytes_ += list.data.capacity() - (before > 15 ? before : 0);
}

void SearchIndexBuilder::AddGrams(std::uint32_t page) {
    const std::size_t n = folded_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = folded_[i];
        // Single characters of the Basic Multilingual Plane know the last page that had them.
        if (c >= kCharPages) {
            AddGram(GramKey(c, 0), page);
        } else if (charPages_[c] != page + 1) {
            charPages_[c] = page + 1;
            AddGram(GramKey(c, 0), page);
        }
        if (i + 1 < n)
            AddGram(GramKey(c, folded_[i + 1]), page);
    }
    if (postingsBytes_ > memoryBudget_ && error_ == 0)
        error_ = SpillRun();
}

// The lists in hand in the order of runs and bucket files. Only their places are sorted, so
// that the lists are not held twice at the peak of a run.
std::vector<SearchIndexBuilder::ListPlace> SearchIndexBuilder::SortedLists() {
    std::vector<ListPlace> places;
    places.reserve(postings_.size());
    for (auto& [key, list] : postings_)
        places.push_back({GramHash(static_cast<char32_t>(key >> 21),
                                   static_cast<char32_t>(key & 0x1FFFFF)),
                          key, &list});
    std::sort(places.begin(), places.end(), [](const ListPlace& a, const ListPlace& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
    });
    return places;
}

// The list at `place` as an entry, its data moved out of the list.
Entry SearchIndexBuilder::TakeEntry(const ListPlace& place) {
    Entry e;
    e.key = place.key;
    e.hash = place.hash;
    e.count = place.list->count;
    e.last = place.list->last;
    std::size_t length = 0;
    e.first = FirstPage(place.list->data, length);
    e.data = std::move(place.list->data);
    return e;
}

int SearchIndexBuilder::SpillRun() {
    auto file = std::make_unique<engine::ScratchFile>();
    int error = 0;
    for (const ListPlace& place : SortedLists()) {
        if (error == 0)
            error = AppendEntry(*file, TakeEntry(place));
    }
    postings_.clear();
    std::fill(cache_.begin(), cache_.end(), CacheSlot());
    postingsBytes_ = 0;
    if (error != 0)
        return error;
    runs_.push_back({std::move(file)});
    return 0;
}

void SearchIndexBuilder::AddPiece(const QueuedPage& queued) {
    if (queued.dropped) {
        error_ = ECANCELED;
        return;
    }
    const std::uint32_t page = pages_;
    if (queued.first) {
        foldedBefore_ = false;
        breakPending_ = false;
    }
    chars_.clear();
    // The last folded character of the page's earlier pieces, for the pair it makes with the
    // first of this one: it is added again with this piece, which the lists take once.
    const char32_t before = folded_.empty() ? 0 : folded_.back();
    folded_.clear();
    if (foldedBefore_)
        folded_ += before;
    std::size_t start = 0;
    for (std::size_t end : queued.lineEnds) {
        if (!chars_.empty() || !queued.first)
            chars_ += '\n';
        const std::size_t from = chars_.size();
        AppendShownCharacters(std::string_view(queued.lines).substr(start, end - start),
                              encoding_, chars_);
        DropEncodedRuns(chars_, from);
        start = end;
        // Empty lines between two that show something are a break no term crosses: a blank,
        // as the search page's script reads them.
        if (chars_.size() == from) {
            breakPending_ = true;
            continue;
        }
        if (breakPending_ && !folded_.empty())
            folded_ += ' ';
        breakPending_ = false;
        AppendFolded(std::u32string_view(chars_).substr(from), folded_);
    }
    foldedBefore_ = !folded_.empty();
    AddGrams(page);
    AddToTexts(page, queued.first);
    if (queued.last) {
        ++pages_;
        AddRow(page, queued.row);
        if (textsChunkBytes_ >= kTextsFileBytes)
            FlushTexts(false);
    }
}

void SearchIndexBuilder::AddRow(std::uint32_t page, const engine::ListedPage& row) {
    if (rowsInChunk_ == 0)
        AppendFileStart(rows_, "rows", page / kRowsPerFile), rows_ += '[';
    else
        rows_ += ',';
    AppendJsString(row.name, rows_);
    for (const std::string* text : {&row.subject, &row.sender, &row.date}) {
        fieldChars_.clear();
        AppendShownCharacters(*text, encoding_, fieldChars_);
        field_.clear();
        AppendUtf8Characters(fieldChars_, field_);
        rows_ += ',';
        AppendJsString(field_, rows_);
    }
    if (++rowsInChunk_ == kRowsPerFile)
        FlushRows(false);
}

void SearchIndexBuilder::AddToTexts(std::uint32_t page, bool firstPiece) {
    if (firstPiece) {
        if (textsChunkPages_ == 0) {
            textChunkStarts_.push_back(page);
            textsFileStart_ = textFiles_.Size();
            std::string start;
            AppendFileStart(start, "texts", textChunkStarts_.size() - 1);
            start += '"';
            if (error_ == 0)
                error_ = textFiles_.Append(start);
        } else {
            textsUnits_ += kTextsPageEnd;
        }
        ++textsChunkPages_;
    }
    std::size_t at = textsUnits_.size();
    textsUnits_.resize(at + 2 * chars_.size());
    char16_t* put = textsUnits_.data();
    std::size_t bytes = 0;
    for (char32_t c : chars_) {
        if (c < 0x10000) {
            put[at++] = static_cast<char16_t>(c);
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        } else {
            put[at++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            put[at++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            bytes += 4;
        }
    }
    textsUnits_.resize(at);
    textsChunkBytes_ += bytes;
    if (textsUnits_.size() >= UnitPacker::kWindow)
        WriteTextsOut(false);
}

// Hands the units in hand to the packer, and what it packed, as the texts file's string, to
// the file in textFiles_.
void SearchIndexBuilder::WriteTextsOut(bool all) {
    packer_.Add(textsUnits_, packed_);
    textsUnits_.clear();
    if (all)
        packer_.Finish(packed_);
    escaped_.clear();
    AppendJsString(packed_, escaped_);
    packed_.clear();
    // Without the quotes it is given: the file's string is written in pieces.
    if (error_ == 0)
        error_ = textFiles_.Append(std::string_view(escaped_).substr(1, escaped_.size() - 2));
}

void SearchIndexBuilder::FlushRows(bool) {
    if (rowsInChunk_ == 0)
        return;
    rows_ += "]);\n";
    const std::uint32_t number = (pages_ - 1) / kRowsPerFile;
    if (error_ == 0)
        error_ = Store("r" + std::to_string(number), rows_);
    rows_.clear();
    rowsInChunk_ = 0;
}

void SearchIndexBuilder::FlushTexts(bool) {
    if (textsChunkPages_ == 0)
        return;
    const std::size_t number = textChunkStarts_.size() - 1;
    WriteTextsOut(true);
    if (error_ == 0)
        error_ = textFiles_.Append("\");\n");
    storedFiles_.push_back({"t" + std::to_string(number), &textFiles_, textsFileStart_,
                            textFiles_.Size() - textsFileStart_});
    textsChunkPages_ = 0;
    textsChunkBytes_ = 0;
}

int SearchIndexBuilder::Store(std::string name, const std::string& content) {
    storedFiles_.push_back({std::move(name), &stored_, stored_.Size(), content.size()});
    return stored_.Append(content);
}

} // namespace quorvane::search
