#include "search/search_index.h"

#include "engine/files/page_paths.h"
#include "engine/pages/page_links.h"
#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"
#include "search/js_text.h"
#include "search/search_assets.h"
#include "search/search_page.h"
#include "search/shown_characters.h"
#include "search/text_folding.h"
#include "search/text_packing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

namespace quorvane::search {
namespace {

// A texts file is closed once its pages hold this many bytes, before packing: a query that
// must confirm a page loads the whole file.
constexpr std::size_t kTextsFileBytes = 48 * 1024;
// Bucket files are made about this large: a query loads one for each pair it holds.
constexpr std::uint64_t kBucketFileBytes = 96 * 1024;

// What a posting list costs in memory besides its data: the hash node and its slot.
constexpr std::size_t kPostingsOverhead = 72;

// Separates the pages of a texts file.
constexpr char16_t kTextsPageEnd = 0x0001;

void AppendFile(std::string& out, std::string_view call, std::uint64_t number) {
    out += "QS.";
    out += call;
    out += '(';
    out += std::to_string(number);
    out += ',';
}

struct Entry {
    std::uint64_t key = 0;
    std::uint32_t hash = 0;
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::string data;
};

bool Before(const Entry& a, const Entry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.key < b.key;
}

// The first page of a list, from its first gap, which counts from -1.
std::uint32_t FirstPage(const std::string& data, std::size_t& length) {
    std::uint64_t value = 0;
    int shift = 0;
    for (length = 0; length < data.size(); ++length) {
        const auto digit = static_cast<std::uint64_t>(kNumberAlphabet.find(data[length]));
        value |= (digit & 31) << shift;
        shift += 5;
        if (digit < 32) {
            ++length;
            break;
        }
    }
    return static_cast<std::uint32_t>(value - 1);
}

// Appends `next`, whose pages all follow `into`'s, to `into`.
void Join(Entry& into, const Entry& next) {
    std::size_t length = 0;
    const std::uint32_t first = FirstPage(next.data, length);
    AppendNumber(first - into.last, into.data);
    into.data.append(next.data, length);
    into.count += next.count;
    into.last = next.last;
}

// Reads back one run of sorted entries.
class RunReader {
public:
    explicit RunReader(const engine::ScratchFile& file) : file_(file) {}
    // Reads the next entry; false at the end or on an error (`error` set).
    bool Next(Entry& entry, int& error) {
        char header[28];
        if (!Read(header, sizeof header, error))
            return false;
        std::uint32_t length;
        std::memcpy(&entry.key, header, 8);
        std::memcpy(&entry.hash, header + 8, 4);
        std::memcpy(&entry.count, header + 12, 4);
        std::memcpy(&entry.first, header + 16, 4);
        std::memcpy(&entry.last, header + 20, 4);
        std::memcpy(&length, header + 24, 4);
        entry.data.resize(length);
        return Read(entry.data.data(), length, error);
    }

private:
    bool Read(char* to, std::size_t size, int& error) {
        while (size > 0) {
            if (pos_ == block_.size()) {
                if (offset_ >= file_.Size())
                    return false;
                if ((error = file_.ReadAt(offset_, 1 << 20, block_)) != 0 || block_.empty())
                    return false;
                offset_ += block_.size();
                pos_ = 0;
            }
            const std::size_t n = std::min(size, block_.size() - pos_);
            std::memcpy(to, block_.data() + pos_, n);
            pos_ += n;
            to += n;
            size -= n;
        }
        return true;
    }

    const engine::ScratchFile& file_;
    std::uint64_t offset_ = 0;
    std::vector<char> block_;
    std::size_t pos_ = 0;
};

int WriteFile(engine::PageFiles& files, const std::string& path, std::string_view content,
              std::string& failedPath) {
    int error = 0;
    std::unique_ptr<engine::PageOutput> output = files.Open(path, false, error);
    if (output && (error = output->Write(content.data(), content.size())) == 0)
        error = output->Publish();
    if (error == 0 && !output)
        error = EIO;
    if (error != 0)
        failedPath = path;
    return error;
}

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
    inHand_.lines.clear();
    inHand_.lineEnds.clear();
}

void SearchIndexBuilder::AddText(std::string_view text) {
    if (!inPage_)
        return;
    inHand_.lines += text;
    inHand_.lineEnds.push_back(inHand_.lines.size());
}

void SearchIndexBuilder::EndPage(const engine::ListedPage& row) {
    if (!inPage_)
        return;
    inPage_ = false;
    inHand_.row = row;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!worker_.joinable())
        worker_ = std::thread([this] { Work(); });
    if (queue_.size() >= kPagesInFlight) {
        runWaiting_ = true;
        runWake_.wait(lock, [this] { return queue_.size() < kPagesInFlight; });
        runWaiting_ = false;
    }
    queue_.push_back(std::move(inHand_));
    if (spares_.empty()) {
        inHand_ = QueuedPage();
    } else {
        inHand_ = std::move(spares_.back());
        spares_.pop_back();
        inHand_.lines.clear();
        inHand_.lineEnds.clear();
    }
    const bool wake = workerWaiting_;
    lock.unlock();
    // The threads wake each other only when the other waits: a page a time, waking would cost
    // more than many a page takes to add.
    if (wake)
        workerWake_.notify_one();
}

void SearchIndexBuilder::DropPage() {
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
        const bool wake = runWaiting_;
        lock.unlock();
        if (wake)
            runWake_.notify_one();
        for (const QueuedPage& page : batch) {
            if (error_ != 0)
                break;
            // Nothing thrown may leave the builder's thread; the run learns of it from Finish.
            try {
                AddPage(page);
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

int SearchIndexBuilder::SpillRun() {
    std::vector<Entry> entries;
    entries.reserve(postings_.size());
    for (auto& [key, list] : postings_) {
        Entry e;
        e.key = key;
        e.hash = GramHash(static_cast<char32_t>(key >> 21), static_cast<char32_t>(key & 0x1FFFFF));
        e.count = list.count;
        e.last = list.last;
        std::size_t length = 0;
        e.first = FirstPage(list.data, length);
        e.data = std::move(list.data);
        entries.push_back(std::move(e));
    }
    postings_.clear();
    std::fill(cache_.begin(), cache_.end(), CacheSlot());
    postingsBytes_ = 0;
    std::sort(entries.begin(), entries.end(), Before);
    auto file = std::make_unique<engine::ScratchFile>();
    std::string header(28, '\0');
    for (const Entry& e : entries) {
        const auto length = static_cast<std::uint32_t>(e.data.size());
        std::memcpy(header.data(), &e.key, 8);
        std::memcpy(header.data() + 8, &e.hash, 4);
        std::memcpy(header.data() + 12, &e.count, 4);
        std::memcpy(header.data() + 16, &e.first, 4);
        std::memcpy(header.data() + 20, &e.last, 4);
        std::memcpy(header.data() + 24, &length, 4);
        if (int error = file->Append(header))
            return error;
        if (int error = file->Append(e.data))
            return error;
    }
    runs_.push_back({std::move(file)});
    return 0;
}

void SearchIndexBuilder::AddPage(const QueuedPage& queued) {
    chars_.clear();
    folded_.clear();
    std::size_t start = 0;
    for (std::size_t end : queued.lineEnds) {
        if (!chars_.empty())
            chars_ += '\n';
        const std::size_t from = chars_.size();
        AppendShownCharacters(std::string_view(queued.lines).substr(start, end - start),
                              encoding_, chars_);
        AppendFolded(std::u32string_view(chars_).substr(from), folded_);
        start = end;
    }
    const engine::ListedPage& row = queued.row;
    const std::uint32_t page = pages_++;
    AddGrams(page);
    AddRow(page, row);
    AddToTexts(page);
}

void SearchIndexBuilder::AddRow(std::uint32_t page, const engine::ListedPage& row) {
    if (rowsInChunk_ == 0)
        AppendFile(rows_, "rows", page / kRowsPerFile), rows_ += '[';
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

void SearchIndexBuilder::AddToTexts(std::uint32_t page) {
    if (textsChunkPages_ == 0)
        textChunkStarts_.push_back(page);
    else
        textsUnits_ += kTextsPageEnd;
    ++textsChunkPages_;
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
    if (textsChunkBytes_ >= kTextsFileBytes)
        FlushTexts(false);
}

void SearchIndexBuilder::FlushRows(bool) {
    if (rowsInChunk_ == 0)
        return;
    rows_ += "]);\n";
    const std::uint32_t number = (pages_ - 1) / kRowsPerFile;
    if (error_ == 0)
        error_ = Store("r" + std::to_string(number) + ".js", rows_);
    rows_.clear();
    rowsInChunk_ = 0;
}

void SearchIndexBuilder::FlushTexts(bool) {
    if (textsChunkPages_ == 0)
        return;
    const std::size_t number = textChunkStarts_.size() - 1;
    std::string file;
    AppendFile(file, "texts", number);
    AppendJsString(PackUnits(textsUnits_), file);
    file += ");\n";
    if (error_ == 0)
        error_ = Store("t" + std::to_string(number) + ".js", file);
    textsUnits_.clear();
    textsChunkPages_ = 0;
    textsChunkBytes_ = 0;
}

int SearchIndexBuilder::Store(std::string name, const std::string& content) {
    storedFiles_.push_back({std::move(name), stored_.Size(), content.size()});
    return stored_.Append(content);
}

int SearchIndexBuilder::WriteBuckets(engine::PageFiles& files, const std::string& folder,
                                     std::string& failedPath, std::uint32_t& bucketBits) {
    const std::uint64_t total = totalPostingBytes_ + totalKeys_ * 8;
    bucketBits = 0;
    while (bucketBits < 16 && (total >> bucketBits) > kBucketFileBytes)
        ++bucketBits;
    const auto fileOf = [bucketBits](std::uint32_t hash) {
        return bucketBits == 0 ? 0u : hash >> (32 - bucketBits);
    };

    std::string content;
    std::uint32_t current = 0;
    bool open = false;
    auto flushUpTo = [&](std::uint32_t file) -> int {
        // Every bucket file is written, an empty one too, so that none is left from a run
        // before.
        for (;;) {
            if (!open) {
                content.clear();
                AppendFile(content, "bucket", current);
                content += '"';
                open = true;
            }
            if (current == file)
                return 0;
            content += "\");\n";
            if (int error = WriteFile(files, folder + "/b" + std::to_string(current) + ".js",
                                      content, failedPath))
                return error;
            open = false;
            ++current;
        }
    };
    auto add = [&](const Entry& e) -> int {
        if (int error = flushUpTo(fileOf(e.hash)))
            return error;
        AppendNumber(static_cast<std::uint64_t>(e.key >> 21), content);
        AppendNumber(static_cast<std::uint64_t>(e.key & 0x1FFFFF), content);
        AppendNumber(e.count, content);
        AppendNumber(e.data.size(), content);
        content += e.data;
        return 0;
    };

    if (runs_.empty()) {
        std::vector<Entry> entries;
        entries.reserve(postings_.size());
        for (auto& [key, list] : postings_) {
            Entry e;
            e.key = key;
            e.hash =
                GramHash(static_cast<char32_t>(key >> 21), static_cast<char32_t>(key & 0x1FFFFF));
            e.count = list.count;
            e.data = std::move(list.data);
            entries.push_back(std::move(e));
        }
        postings_.clear();
        std::sort(entries.begin(), entries.end(), Before);
        for (const Entry& e : entries)
            if (int error = add(e))
                return error;
    } else {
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
            for (std::size_t i = 0; i < readers.size(); ++i)
                if (live[i] && (best == readers.size() || Before(heads[i], heads[best])))
                    best = i;
            if (best == readers.size())
                break;
            // Runs hold pages in order, so the same key in a later run follows.
            Entry merged = std::move(heads[best]);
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

    std::vector<char> block;
    for (const StoredFile& stored : storedFiles_) {
        if (int error = stored_.ReadAt(stored.offset, stored.size, block)) {
            failedPath = folder + "/" + stored.name;
            return error;
        }
        if (int error = WriteFile(files, folder + "/" + stored.name,
                                  std::string_view(block.data(), block.size()), failedPath))
            return error;
    }
    std::uint32_t bucketBits = 0;
    if (int error = WriteBuckets(files, folder, failedPath, bucketBits))
        return error;

    std::string meta = "QS.meta({pages:" + std::to_string(pages_) +
                       ",bucketBits:" + std::to_string(bucketBits) +
                       ",rowsPerFile:" + std::to_string(kRowsPerFile) + ",textStarts:[";
    for (std::size_t i = 0; i < textChunkStarts_.size(); ++i) {
        if (i > 0)
            meta += ',';
        meta += std::to_string(textChunkStarts_[i]);
    }
    meta += "]});\n";
    if (int error = WriteFile(files, folder + "/meta.js", meta, failedPath))
        return error;
    return WriteFile(files, searchPage,
                     SearchPageHtml(engine::NameOf(mainPage), folderName_, texts_), failedPath);
}

} // namespace quorvane::search
