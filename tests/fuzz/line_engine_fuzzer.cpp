// Feeds arbitrary texts through a whole conversion run, with splitting, index mode, skipping,
// the rules, UTF-8 pages, and the links and form of browsable pages switched by the input, and
// checks what must hold for any text: the run succeeds, every page it lists is written whole
// exactly once and nothing else is, every line ends in CR LF, every page ends with "</HTML>",
// every index table that was not cut short is closed, every link is whole, and UTF-8 pages are
// UTF-8 throughout.
// Pages are kept in memory; the texts go through files in a folder of their own.
#include "engine/run/run_conversion.h"
#include "engine/texts/utf8_text.h"
#include "settings/defaults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace quorvane;

void Require(bool holds) {
    if (!holds)
        std::abort();
}

// Pages in memory: a page is in `published` only once it is finished.
class MemoryPages : public engine::PageFiles {
public:
    std::map<std::string, std::string> published;
    int open = 0;

    std::unique_ptr<engine::PageOutput> Open(const std::string& path, bool, int&) override {
        return std::make_unique<Page>(*this, path);
    }

private:
    class Page : public engine::PageOutput {
    public:
        Page(MemoryPages& owner, std::string path) : owner_(owner), path_(std::move(path)) {
            ++owner_.open;
        }
        ~Page() override {
            if (!ended_)
                Discard();
        }
        int Write(const char* data, std::size_t size) override {
            bytes_.append(data, size);
            return 0;
        }
        int InsertAt(std::uint64_t offset, const char* data, std::size_t size) override {
            Require(offset <= bytes_.size());
            bytes_.insert(static_cast<std::size_t>(offset), data, size);
            return 0;
        }
        int Publish() override {
            End();
            owner_.published[path_] = std::move(bytes_);
            return 0;
        }
        void Discard() override { End(); }

    private:
        void End() {
            Require(!ended_);
            ended_ = true;
            --owner_.open;
        }
        MemoryPages& owner_;
        std::string path_;
        std::string bytes_;
        bool ended_ = false;
    };
};

class ScriptedHost : public engine::ConversionHost {
public:
    explicit ScriptedHost(std::uint8_t answers) : answers_(answers) {}
    void BeginRun() override {}
    void SetFileProgress(std::int64_t, std::int64_t) override {}
    void SetLineProgress(std::int64_t value, std::int64_t maximum) override {
        Require(value >= 0 && value < maximum);
    }
    void ShowInputFile(const std::string&) override {}
    bool AskYesNo(const std::string&) override {
        bool yes = answers_ & 1;
        answers_ = static_cast<std::uint8_t>(answers_ >> 1 | 0x80);
        return yes;
    }
    void Beep(engine::BeepKind) override {}
    void EndRun() override {}
    void StartHTMLEditor(const std::string&) override {}
    void ShowWrittenFiles(const engine::PageList&) override {}
    void ReportError(const std::string&) override { std::abort(); }

private:
    std::uint8_t answers_;
};

// The folder of the texts, removed when the fuzzer ends.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr);
        return std::filesystem::path(pattern);
    }();
    // Registered after the folder's own destructor, so it runs before it.
    static const bool removedAtExit = [] {
        std::atexit([] { std::filesystem::remove_all(folder); });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1))
        ++count;
    return count;
}

void CheckPage(std::string_view page, bool tablesClosed, bool utf8) {
    if (utf8)
        Require(engine::ValidUtf8Prefix(page) == page.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\r')
            Require(i + 1 < page.size() && page[i + 1] == '\n');
        if (page[i] == '\n')
            Require(i > 0 && page[i - 1] == '\r');
    }
    constexpr std::string_view kEnd = "</HTML>\r\n";
    Require(page.size() >= kEnd.size() && page.substr(page.size() - kEnd.size()) == kEnd);
    if (tablesClosed)
        Require(Count(page, "<TABLE ") == Count(page, "</TABLE>"));
    // Text never brings a "<" of its own, so every link the run makes is whole.
    Require(Count(page, "<A HREF=") == Count(page, "</A>"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t switches = data[0];
    const std::uint8_t answers = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    engine::ConversionSettings s = settings::FirstStartSettings();
    s.AutoSepCheck = switches & 0x01;
    s.FileAddCheck = !(switches & 0x02);
    s.SkipCheck = switches & 0x04;
    s.SepLineDel = switches & 0x08;
    if (switches & 0x10) {
        s.Text1 = "--";
        s.Text2 = "<HR>";
    }
    if (switches & 0x20) {
        s.List1.clear();
        s.List2.clear();
    }
    if (switches & 0x80) {
        s.NavLinks = true;
        s.TextLinks = true;
        s.PageForm = engine::PageFormKind::Html5;
    }
    // The switch byte is full; the answers' last bit only answers an eighth question.
    if (answers & 0x80)
        s.PageCode = engine::PageEncoding::Utf8;
    s.OutFile = (Folder() / "out.htm").string();

    // Up to three texts, separated by 0x1E; with 0x40, the first is named like a child page.
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        std::size_t end = rest.find('\x1E');
        std::string_view text = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::string name =
            i == 0 && (switches & 0x40) ? "Chil0001.htm" : "in" + std::to_string(i) + ".txt";
        std::string path = (Folder() / name).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        s.FileList.push_back(path);
    }
    if (s.FileList.empty())
        return 0;

    MemoryPages pages;
    engine::RunEnvironment environment;
    environment.files = &pages;
    ScriptedHost host(answers);
    engine::RunResult result = engine::RunConversion(s, host, environment);

    Require(result.outcome == engine::RunOutcome::Succeeded);
    Require(pages.open == 0);
    Require(pages.published.size() == result.OutFileList.size());
    Require(!result.OutFileList.empty() && result.OutFileList.front() == s.OutFile);
    for (const std::string& path : result.OutFileList) {
        auto page = pages.published.find(path);
        Require(page != pages.published.end());
        CheckPage(page->second, result.cutShort.empty(), s.PageCode == engine::PageEncoding::Utf8);
    }
    for (const std::string& input : s.FileList)
        std::filesystem::remove(input);
    return 0;
}
