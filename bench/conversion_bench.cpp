// Measures the conversion engine against a yardstick on generated mail archives: single-page
// conversion, splitting into 5,000 child pages, and index mode over 50 files, with the texts
// read as code page 932 bytes (the engine alone); then whole runs as the window and the batch
// converter make them, with the texts read through the decoding library: single-page
// conversion with the encoding detected and chosen, and a generated mbox archive in mail mode,
// on one page and split into a page per message. Each run happens in a child process of its
// own, so that its peak resident memory can be read.
//
//   quorvane-bench [--size-mib N] [--dir DIR] [--repeat N] [--case TEXT] [--jobs N]
//
// --case runs only the cases whose name holds TEXT; --jobs sets the threads that decode mail
// (0, the default: as many as the processors allow; 1: none but the run's own).

#include "archive/archive_layout.h"
#include "bench/archive_generator.h"
#include "bench/mail_archive_generator.h"
#include "bench/measurement.h"
#include "bench/yardstick.h"
#include "engine/run/run_conversion.h"
#include "settings/defaults.h"
#include "sources/file_text_sources.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

class SilentHost : public engine::ConversionHost {
public:
    void BeginRun() override {}
    void SetFileProgress(std::int64_t, std::int64_t) override {}
    void SetLineProgress(std::int64_t, std::int64_t) override {}
    void ShowInputFile(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void Beep(engine::BeepKind) override {}
    void EndRun() override {}
    void StartHTMLEditor(const std::string&) override {}
    void ShowWrittenFiles(const engine::PageList&) override {}
    void ReportError(const std::string& message) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};

// Everything a run leaves in the output folder: pages, and the folders of saved attachments.
void RemovePages(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
}

// The bytes of every file under `folder`, such as a run's saved attachments.
std::uint64_t BytesUnder(const fs::path& folder) {
    std::uint64_t total = 0;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                total += entry.file_size();
    return total;
}

// The messages of an mbox archive: its "From " separator lines.
std::uint64_t MessagesIn(const std::string& mbox) {
    std::FILE* file = std::fopen(mbox.c_str(), "rb");
    if (file == nullptr)
        return 0;
    std::uint64_t messages = 0;
    char line[4096];
    bool lineStart = true;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (lineStart && std::string_view(line).starts_with("From "))
            ++messages;
        lineStart = std::string_view(line).ends_with('\n');
    }
    std::fclose(file);
    return messages;
}

std::uint64_t SizeOf(const std::vector<std::string>& files) {
    std::uint64_t total = 0;
    for (const std::string& file : files)
        total += fs::file_size(file);
    return total;
}

struct Case {
    const char* name;
    std::vector<std::string> inputs;
    engine::ConversionSettings settings;
    std::string marker;  // for the yardstick: pages open at this marker
    double minimumRatio; // 0: no target
    bool throughFiles = false; // texts read through the decoding library, as the programs read
    long memoryLimitMiB = 16;
};

struct Result {
    bench::Measurement run;
    bool ok = false;
};

Result RunCase(const Case& c, const fs::path& out, int repeat, unsigned jobs) {
    const double mib = static_cast<double>(SizeOf(c.inputs)) / (1024.0 * 1024.0);
    auto cleanUp = [&] { RemovePages(out); };
    bench::Measurement yard = bench::Measure(
        repeat,
        [&] {
            for (std::size_t i = 0; i < c.inputs.size(); ++i)
                if (!bench::RunYardstick(c.inputs[i],
                                         (out / ("y" + std::to_string(i) + ".htm")).string(),
                                         c.marker))
                    return false;
            return true;
        },
        cleanUp);
    bench::Measurement engine = bench::Measure(
        repeat,
        [&] {
            SilentHost host;
            sources::FileTextSources files;
            archive::ArchiveLayout mail;
            engine::RunEnvironment environment;
            environment.mail = &mail;
            environment.decodeThreads = jobs;
            if (c.throughFiles)
                environment.sources = &files;
            return engine::RunConversion(c.settings, host, environment).outcome ==
                   engine::RunOutcome::Succeeded;
        },
        cleanUp);
    const double yardRate = mib / yard.seconds;
    const double engineRate = mib / engine.seconds;
    const double ratio = engineRate / yardRate;
    const bool fastEnough = c.minimumRatio == 0 || ratio >= c.minimumRatio;
    const bool small = engine.peakKiB < c.memoryLimitMiB * 1024;
    char target[32] = "";
    if (c.minimumRatio > 0)
        std::snprintf(target, sizeof target, fastEnough ? " (>= %.2f: ok)" : " (< %.2f: SLOW)",
                      c.minimumRatio);
    std::printf("%-26s %8.1f MiB  yardstick %7.1f MiB/s %6.1f MiB peak  engine %7.1f MiB/s "
                "%6.1f MiB peak  ratio %.2f%s  (cpu %.2f)  %s\n",
                c.name, mib, yardRate, static_cast<double>(yard.peakKiB) / 1024.0, engineRate,
                static_cast<double>(engine.peakKiB) / 1024.0, ratio, target,
                yard.cpuSeconds / engine.cpuSeconds,
                small                    ? "memory ok"
                : c.memoryLimitMiB == 16 ? "MEMORY OVER 16 MiB"
                                         : "MEMORY OVER 64 MiB");
    std::fflush(stdout);
    return {engine, yard.ok && engine.ok && fastEnough && small};
}

} // namespace

int main(int argc, char** argv) {
    const bench::BenchOptions options = bench::ReadBenchOptions(argc, argv);
    const std::uint64_t sizeMiB = options.sizeMiB;
    const int repeat = options.repeat;
    const fs::path& root = options.root;
    const fs::path work = root / ("quorvane-bench-" + std::to_string(getpid()));
    const fs::path in = work / "in";
    const fs::path out = work / "out";
    fs::create_directories(in);
    fs::create_directories(out);

    std::printf("generating archives in %s ...\n", work.c_str());
    std::fflush(stdout);
    bench::ArchiveShape big;
    big.targetBytes = sizeMiB * 1024 * 1024;
    const std::string single = (in / "archive.txt").string();
    bench::GenerateArchive(single, big);

    bench::ArchiveShape fiveThousand;
    fiveThousand.messages = 5000;
    fiveThousand.bodyLinesPerMessage = 120;
    fiveThousand.seed = 2;
    const std::string split = (in / "split.txt").string();
    bench::GenerateArchive(split, fiveThousand);

    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i) {
        bench::ArchiveShape file;
        file.targetBytes = 2 * 1024 * 1024;
        file.seed = 100 + static_cast<std::uint32_t>(i);
        many.push_back((in / ("file" + std::to_string(i) + ".txt")).string());
        bench::GenerateArchive(many.back(), file);
    }

    engine::ConversionSettings base = settings::FirstStartSettings();
    base.OutFile = (out / "main.htm").string();

    Case singleCase{"single page", {single}, base, "", 0.8};
    singleCase.settings.FileName = single;

    Case splitCase{"split, 5000 children", {split}, base, "Message:", 0.8};
    splitCase.settings.FileName = split;
    splitCase.settings.AutoSepCheck = true;

    Case indexCase{"index mode, 50 files", many, base, "", 0};
    indexCase.settings.FileList = many;
    indexCase.settings.FileAddCheck = false;

    // As the programs run: the encoding detected (the default) or chosen.
    Case autoCase = singleCase;
    autoCase.name = "single page, read as auto";
    autoCase.throughFiles = true;
    Case chosenCase = autoCase;
    chosenCase.name = "single page, read as cp932";
    chosenCase.minimumRatio = 0;
    chosenCase.settings.InputCode = engine::InputEncoding::Cp932;

    // Mail mode: the yardstick reads the archive's bytes as they stand, and opens a page at
    // every "From " line where the run opens a child page for every message.
    bench::MailArchiveShape mailShape;
    mailShape.targetBytes = sizeMiB * 1024 * 1024;
    const std::string mbox = (in / "archive.mbox").string();
    bench::GenerateMailArchive(mbox, mailShape);
    Case mailCase{"mail, single page", {mbox}, base, "", 0.15, true, 64};
    mailCase.settings.FileName = mbox;
    mailCase.settings.MailMode = true;
    Case mailSplitCase = mailCase;
    mailSplitCase.name = "mail, page per message";
    mailSplitCase.marker = "From ";
    mailSplitCase.minimumRatio = 0;
    mailSplitCase.settings.AutoSepCheck = true;
    // Saving attachments (the default) against the mail pages alone, on the same archive.
    Case mailUnsavedCase = mailSplitCase;
    mailUnsavedCase.name = "mail, per message, unsaved";
    mailUnsavedCase.settings.SaveAttachments = false;
    std::printf("mail archive: %llu messages\n",
                static_cast<unsigned long long>(MessagesIn(mbox)));

    bool ok = true;
    std::optional<bench::Measurement> autoRun;
    std::optional<bench::Measurement> chosenRun;
    std::optional<bench::Measurement> savedRun;
    std::optional<bench::Measurement> unsavedRun;
    for (const Case* c : {&singleCase, &splitCase, &indexCase, &autoCase, &chosenCase, &mailCase,
                          &mailSplitCase, &mailUnsavedCase}) {
        if (std::string(c->name).find(options.only) == std::string::npos)
            continue;
        Result result = RunCase(*c, out, repeat, options.jobs);
        ok &= result.ok;
        if (c == &autoCase)
            autoRun = result.run;
        if (c == &chosenCase)
            chosenRun = result.run;
        if (c == &mailSplitCase)
            savedRun = result.run;
        if (c == &mailUnsavedCase)
            unsavedRun = result.run;
    }
    if (savedRun && unsavedRun) {
        // One more run with attachments saved, to see what it writes beside the pages: the
        // throughput that saving them keeps counts those bytes as work done.
        SilentHost host;
        sources::FileTextSources files;
        archive::ArchiveLayout mail;
        engine::RunEnvironment environment;
        environment.sources = &files;
        environment.mail = &mail;
        (void)engine::RunConversion(mailSplitCase.settings, host, environment);
        const double archive = static_cast<double>(fs::file_size(mbox));
        const double saved = static_cast<double>(BytesUnder(out / "main-files"));
        RemovePages(out);
        const double ratio = unsavedRun->seconds / savedRun->seconds;
        const double counted = ratio * (archive + saved) / archive;
        std::printf("attachments saved (%.1f MiB) against not: %.2f of the throughput, %.2f "
                    "counting the bytes saved (cpu %.2f)%s\n",
                    saved / (1024.0 * 1024.0), ratio, counted,
                    unsavedRun->cpuSeconds / savedRun->cpuSeconds,
                    counted >= 0.85 ? "" : "  (under 0.85)");
        ok &= counted >= 0.85;
    }
    if (autoRun && chosenRun) {
        const double slower = autoRun->seconds / chosenRun->seconds - 1.0;
        const double cpuSlower = autoRun->cpuSeconds / chosenRun->cpuSeconds - 1.0;
        std::printf("auto against cp932 on code page 932 text: %+.1f%% time (cpu %+.1f%%)%s\n",
                    slower * 100.0, cpuSlower * 100.0, cpuSlower <= 0.05 ? "" : "  (over 5%)");
        ok &= cpuSlower <= 0.05;
    }
    fs::remove_all(work);
    return ok ? 0 : 1;
}
