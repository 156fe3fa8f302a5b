// Measures the decoding library as the run will use it: each text read twice through one
// FileTextSources (counting its lines or, in mail mode, its messages, then reading them), on a
// generated mbox archive in mail mode, and on a code page 932 text with its encoding detected
// and chosen. Each run happens in
// a child process of its own, so that its peak resident memory can be read; the yardstick on
// the same files gives the scale.
//
//   quorvane-sources-bench [--size-mib N] [--dir DIR] [--repeat N]

#include "bench/archive_generator.h"
#include "bench/mail_archive_generator.h"
#include "bench/measurement.h"
#include "bench/yardstick.h"
#include "sources/file_text_sources.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quorvane;

namespace {

// Reads `path` twice as the run reads an input (counting its lines, then reading them); false
// when it cannot be read.
bool ReadTwice(const std::string& path, const engine::TextOptions& options) {
    sources::FileTextSources sources;
    std::int64_t counted = 0;
    int error = 0;
    std::size_t failed = 0;
    if (options.mail ? !sources.CountMessages({path}, options, counted, error, failed)
                     : !sources.CountLines(path, engine::TextRole::Input, options, counted, error))
        return false;
    auto source = options.mail ? sources.OpenMail({path}, options, error, failed)
                               : sources.Open(path, engine::TextRole::Input, options, error);
    if (!source)
        return false;
    std::int64_t read = 0;
    std::uint64_t bytes = 0;
    std::string_view line;
    while (source->Next(line)) {
        if (!options.mail || source->Item() == engine::TextItem::Message)
            ++read;
        bytes += line.size();
    }
    return source->Error() == 0 && counted == read && bytes > 0;
}

struct Case {
    const char* name;
    std::string path;
    engine::TextOptions options;
};

} // namespace

int main(int argc, char** argv) {
    const bench::BenchOptions options = bench::ReadBenchOptions(argc, argv);
    const std::uint64_t sizeMiB = options.sizeMiB;
    const int repeat = options.repeat;
    const fs::path& root = options.root;
    const fs::path work = root / ("quorvane-sources-bench-" + std::to_string(getpid()));
    fs::create_directories(work);

    std::printf("generating %llu MiB texts in %s ...\n", static_cast<unsigned long long>(sizeMiB),
                work.c_str());
    std::fflush(stdout);
    const std::string mbox = (work / "archive.mbox").string();
    bench::MailArchiveShape mailShape;
    mailShape.targetBytes = sizeMiB * 1024 * 1024;
    bench::GenerateMailArchive(mbox, mailShape);
    const std::string text = (work / "archive.txt").string();
    bench::ArchiveShape textShape;
    textShape.targetBytes = sizeMiB * 1024 * 1024;
    bench::GenerateArchive(text, textShape);

    engine::TextOptions mail;
    mail.mail = true;
    mail.mailHeaders = {"From", "To", "Cc", "Date", "Subject"};
    engine::TextOptions automatic;
    engine::TextOptions chosen;
    chosen.input = engine::InputEncoding::Cp932;
    const Case cases[] = {
        {"mbox, mail mode", mbox, mail},
        {"CP932 text, Cp932", text, chosen},
        {"CP932 text, Auto", text, automatic},
    };

    // Rounds of every case in turn, the best of each kept: on a shared machine the cases then
    // meet the same disturbances.
    const std::string out = (work / "yardstick.htm").string();
    auto cleanUp = [&] { fs::remove(out); };
    constexpr std::size_t kCases = std::size(cases);
    bench::Measurement yards[kCases];
    bench::Measurement runs[kCases];
    for (int round = 0; round < repeat; ++round) {
        for (std::size_t i = 0; i < kCases; ++i) {
            const Case& c = cases[i];
            bench::KeepBest(yards[i],
                            bench::Measure(
                                1, [&] { return bench::RunYardstick(c.path, out); }, cleanUp));
            bench::KeepBest(runs[i], bench::Measure(
                                         1, [&] { return ReadTwice(c.path, c.options); }, cleanUp));
        }
    }
    bool ok = true;
    double rates[kCases] = {};
    double cpuRates[kCases] = {};
    for (std::size_t i = 0; i < kCases; ++i) {
        const Case& c = cases[i];
        const bench::Measurement& yard = yards[i];
        const bench::Measurement& run = runs[i];
        const double mib = static_cast<double>(fs::file_size(c.path)) / (1024.0 * 1024.0);
        const double yardRate = mib / yard.seconds;
        const double yardCpuRate = mib / yard.cpuSeconds;
        rates[i] = mib / run.seconds;
        cpuRates[i] = mib / run.cpuSeconds;
        const double peakMiB = static_cast<double>(run.peakKiB) / 1024.0;
        std::printf("%-18s %6.1f MiB  yardstick %6.1f MiB/s (cpu %6.1f)  sources %6.1f MiB/s "
                    "(cpu %6.1f)  %.2fx (cpu %.2fx)  %5.1f MiB peak%s\n",
                    c.name, mib, yardRate, yardCpuRate, rates[i], cpuRates[i], rates[i] / yardRate,
                    cpuRates[i] / yardCpuRate, peakMiB, peakMiB < 64 ? "" : "  OVER 64 MiB");
        ok &= yard.ok && run.ok && peakMiB < 64;
    }
    const double slower = rates[1] / rates[2] - 1.0;
    const double cpuSlower = cpuRates[1] / cpuRates[2] - 1.0;
    std::printf("Auto against Cp932 on code page 932 text: %+.1f%% time (cpu %+.1f%%)%s\n",
                slower * 100.0, cpuSlower * 100.0, cpuSlower <= 0.05 ? "" : "  (over 5%)");
    fs::remove_all(work);
    return ok ? 0 : 1;
}
