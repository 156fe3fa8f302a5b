#include "search/search_index.h"

#include "engine/cp932.h"
#include "engine/page_links.h"
#include "engine/page_paths.h"
#include "engine/utf8_text.h"
#include "search/js_text.h"
#include "search/search_assets.h"
#include "search/search_page.h"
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

// The character a reference stands for, when `text` at `at` begins with one; `length` is set
// to its length. Browsers read "&lt" and its kin also without the semicolon, as pages written
// in text mode hold them.
char32_t Reference(std::string_view text, std::size_t at, std::size_t& length) {
    std::string_view rest = text.substr(at + 1);
    static const struct {
        std::string_view name;
        char32_t c;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}};
    for (const auto& named : kNamed) {
        if (rest.substr(0, named.name.size()) == named.name) {
            length = 1 + named.name.size();
            if (rest.size() > named.name.size() && rest[named.name.size()] == ';')
                ++length;
            return named.c;
        }
    }
    if (rest.size() < 3 || rest[0] != '#')
        return 0;
    std::size_t i = 1;
    const bool hex = rest[i] == 'x' || rest[i] == 'X';
    if (hex)
        ++i;
    std::uint32_t value = 0;
    const std::size_t digits = i;
    for (; i < rest.size() && i - digits < 8; ++i) {
        const char c = rest[i];
        int digit = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (i == digits || i >= rest.size() || rest[i] != ';')
        return 0;
    length = 2 + i;
    // What a browser shows for a reference to no character.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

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

void SearchIndexBuilder::ToPageText(std::string_view text, std::string& out) const {
    std::string& utf8 = line_;
    utf8.clear();
    if (encoding_ == engine::PageEncoding::ShiftJis)
        engine::AppendUtf8FromCp932(text, utf8);
    else
        engine::AppendValidUtf8(text, utf8);
    // Control characters show nothing; U+0001 separates the pages of a texts file.
    std::erase_if(utf8, [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
    });
    std::size_t amp = utf8.find('&');
    if (amp == std::string::npos) {
        out += utf8;
        return;
    }
    std::size_t from = 0;
    for (; amp != std::string::npos; amp = utf8.find('&', amp + 1)) {
        std::size_t length = 0;
        const char32_t c = Reference(utf8, amp, length);
        if (c == 0)
            continue;
        out.append(utf8, from, amp - from);
        engine::AppendUtf8(c, out);
        from = amp + length;
        amp = from - 1;
    }
    out.append(utf8, from);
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
    changed_.wait(lock, [this] { return queue_.size() < kPagesInFlight; });
    queue_.push_back(std::move(inHand_));
    inHand_ = QueuedPage();
    lock.unlock();
    changed_.notify_all();
}

void SearchIndexBuilder::DropPage() {
    inPage_ = false;
}

void SearchIndexBuilder::Work() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !queue_.empty() || finishing_; });
        if (queue_.empty())
            return;
        QueuedPage page = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        changed_.notify_all();
        if (error_ != 0)
            continue;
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

void SearchIndexBuilder::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void SearchIndexBuilder::AddGram(std::uint64_t key, std::uint32_t page) {
    // A text repeats its characters and pairs: most are found in the cache of lists last
    // used, without a look into the whole map.
    CacheSlot& slot = cache_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits)];
    if (slot.key != key) {
        auto [it, added] = postings_.try_emplace(key);
        slot.key = key;
        slot.list = &it->second;
        if (added) {
            postingsBytes_ += kPostingsOverhead;
            ++totalKeys_;
        }
    }
    Postings& list = *slot.list;
    if (list.count > 0 && list.last == page)
        return;
    {
        const std::size_t before = list.data.capacity();
        const std::size_t size = list.data.size();
        AppendNumber(list.count == 0 ? page + 1 : page - list.last, list.data);
        list.last = page;
        ++list.count;
        totalPostingBytes_ += list.data.size() - size;
        if (list.data.capacity() != before && list.data.capacity() > 15)
            postingsBytes_ += list.data.capacity() - (before > 15 ? before : 0);
    }
}

void SearchIndexBuilder::AddGrams(std::uint32_t page) {
    const std::size_t n = folded_.size();
    for (std::size_t i = 0; i < n; ++i) {
        AddGram(GramKey(folded_[i], 0), page);
        if (i + 1 < n)
            AddGram(GramKey(folded_[i], folded_[i + 1]), page);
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
    text_.clear();
    folded_.clear();
    std::size_t start = 0;
    for (std::size_t end : queued.lineEnds) {
        if (!text_.empty())
            text_ += '\n';
        const std::size_t from = text_.size();
        ToPageText(std::string_view(queued.lines).substr(start, end - start), text_);
        AppendFolded(std::string_view(text_).substr(from), folded_);
        start = end;
    }
    const engine::ListedPage& row = queued.row;
    const std::uint32_t page = pages_++;
    AddGrams(page);

    if (rowsInChunk_ == 0)
        AppendFile(rows_, "rows", page / kRowsPerFile), rows_ += '[';
    else
        rows_ += ',';
    std::string field;
    AppendJsString(row.name, rows_);
    for (const std::string* text : {&row.subject, &row.sender, &row.date}) {
        field.clear();
        ToPageText(*text, field);
        rows_ += ',';
        AppendJsString(field, rows_);
    }
    if (++rowsInChunk_ == kRowsPerFile)
        FlushRows(false);

    if (textsChunk_.empty())
        textChunkStarts_.push_back(page);
    textsChunk_.push_back(text_);
    textsChunkBytes_ += text_.size();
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
    if (textsChunk_.empty())
        return;
    const std::size_t number = textChunkStarts_.size() - 1;
    std::string file;
    AppendFile(file, "texts", number);
    AppendJsString(PackTexts(textsChunk_), file);
    file += ");\n";
    if (error_ == 0)
        error_ = Store("t" + std::to_string(number) + ".js", file);
    textsChunk_.clear();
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
