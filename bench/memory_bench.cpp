// Runs quorvane-convert on inputs made to try its memory, each run in a child process of its
// own, and prints each run's peak resident memory (from wait4's rusage) against its bound: 64 MiB
// and one and a half times the longest line or text part, or 128 MiB for a run of a million
// pages or messages. With --cap MIB every run gets that much address space, as
// `prlimit --as=MIB` gives it, and the report says how each ended: its exit status, the lines
// it wrote on stderr, whether the old main page is still whole after a failure, and whether
// a temporary file was left behind.
//
//   quorvane-memory-bench [--converter PATH] [--dir DIR] [--scale F] [--case TEXT] [--cap MIB]
//                         [--jobs N]
//
// --scale multiplies every size (0.01 for a quick look); --case runs only the probes whose
// name holds TEXT; --dir is where inputs and pages go (/dev/shm by default: the pages of a
// million messages take gigabytes); --jobs gives the converter --jobs=N (by default it decodes
// mail on every processor).

#include "bench/probe_inputs.h"
#include "engine/files/output_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace quorvane;
using bench::TextEncoding;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::string_view kOldPage = "the page of an earlier run\n";

struct Probe {
    std::string name;
    std::vector<std::string> options;
    // Writes the input; returns what the bound grows with (the longest line or text part), or
    // 0 when it cannot be written.
    std::function<std::uint64_t(const std::string&)> write;
    double fixedBoundMiB = 0; // instead of 64 MiB and 1.5 times the longest line
};

struct Outcome {
    bool ran = false;
    int status = 0; // exit status, or 128 + the signal
    double peakMiB = 0;
    double cpuSeconds = 0;
    std::size_t errorLines = 0;
    std::string firstError;
    bool oldPageKept = true;
    std::size_t leftovers = 0; // temporary files left
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void EmptyFolder(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
}

Outcome RunConverter(const std::string& converter, const std::vector<std::string>& arguments,
                     const fs::path& work, long capMiB) {
    Outcome outcome;
    const std::string out = (work / "stdout.txt").string();
    const std::string err = (work / "stderr.txt").string();
    const std::string tmp = (work / "tmp").string();
    pid_t child = ::fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        if (capMiB > 0) {
            rlimit room{static_cast<rlim_t>(capMiB) << 20, static_cast<rlim_t>(capMiB) << 20};
            ::setrlimit(RLIMIT_AS, &room);
        }
        int none = ::open("/dev/null", O_RDONLY);
        int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(none, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>(converter.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(converter.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return outcome;
    outcome.ran = true;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    const std::string errors = ReadFile(err);
    for (std::size_t start = 0; start < errors.size();) {
        std::size_t end = errors.find('\n', start);
        end = end == std::string::npos ? errors.size() : end;
        if (outcome.errorLines++ == 0)
            outcome.firstError = errors.substr(start, std::min<std::size_t>(end - start, 160));
        start = end + 1;
    }
    return outcome;
}

std::string DefaultConverter(const char* self) {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        program = self;
    return (program.parent_path().parent_path() / "cli" / "quorvane-convert").string();
}

std::vector<Probe> Probes(double scale) {
    auto count = [scale](double n) { return static_cast<std::uint64_t>(n * scale + 0.5); };
    std::vector<Probe> probes;
    const std::vector<std::string> mail = {"--mail"};

    probes.push_back({"mail: one message of " + std::to_string(count(1.25e6)) + " empty parts", mail,
                      [=](const std::string& p) { return bench::WriteManyPartsMessage(p, count(1.25e6)); }});
    probes.push_back({"mail: " + std::to_string(count(1e6)) + " header lines", mail,
                      [=](const std::string& p) { return bench::WriteManyHeadersMessage(p, count(1e6)); }});
    probes.push_back({"mail: one header line of " + std::to_string(count(100)) + " MB", mail,
                      [=](const std::string& p) {
                          return bench::WriteLongHeaderMessage(p, count(100) * 1000000);
                      }});
    for (bench::BodyForm form :
         {bench::BodyForm::Utf8EightBit, bench::BodyForm::Utf8Base64,
          bench::BodyForm::Utf8QuotedPrintable, bench::BodyForm::Iso2022Jp,
          bench::BodyForm::ShiftJis})
        probes.push_back({"mail: text body of " + std::to_string(count(300)) + " MB, " +
                              std::string(bench::BodyFormName(form)),
                          mail, [=](const std::string& p) {
                              return bench::WriteLargeBodyMessage(p, form, count(300) * 1000000);
                          }});
    probes.push_back({"mail: " + std::to_string(count(1e6)) + " messages, thread page",
                      {"--mail", "--split", "--thread-index"},
                      [=](const std::string& p) { return bench::WriteMailingList(p, count(1e6)); },
                      128});

    const struct {
        TextEncoding from;
        const char* page;
    } conversions[] = {
        {TextEncoding::Utf8, "shift_jis"},      {TextEncoding::Cp932, "utf-8"},
        {TextEncoding::EucJp, "shift_jis"},     {TextEncoding::EucJp, "utf-8"},
        {TextEncoding::Iso2022Jp, "shift_jis"}, {TextEncoding::Iso2022Jp, "utf-8"},
        {TextEncoding::Utf16, "shift_jis"},     {TextEncoding::Utf16, "utf-8"},
        {TextEncoding::Utf8, "utf-8"},          {TextEncoding::Cp932, "shift_jis"},
    };
    const std::uint64_t line = count(210) * 1000000;
    for (const auto& c : conversions) {
        const std::string from(bench::EncodingOption(c.from));
        probes.push_back({"text: line of " + std::to_string(count(210)) + " MB, " + from + " -> " +
                              c.page,
                          {"--input-encoding=" + from, std::string("--page-encoding=") + c.page},
                          [=](const std::string& p) { return bench::WriteLongLine(p, c.from, line); }});
    }
    // Every option that looks at a line: the subject is captured, its URL linked, and the page
    // split, linked and written as HTML5.
    probes.push_back({"text: line of " + std::to_string(count(210)) +
                          " MB, utf-8 -> shift_jis, every option",
                      {"--input-encoding=auto", "--page-encoding=shift_jis", "--split",
                       "--text-links", "--nav-links", "--page-form=html5", "--charset-meta"},
                      [=](const std::string& p) {
                          return bench::WriteLongLine(p, TextEncoding::Utf8, line,
                                                      "Subject: http://example.jp/ ", "Message: 1");
                      }});
    probes.push_back({"text: " + std::to_string(count(1e6)) + " child pages", {"--split"},
                      [=](const std::string& p) { return bench::WriteManyPagesText(p, count(1e6)); },
                      128});
    probes.push_back({"text: " + std::to_string(count(1000)) + " child pages of a 1 MB line",
                      {"--split", "--nav-links", "--page-encoding=utf-8"},
                      [=](const std::string& p) {
                          return bench::WriteManyPagesText(p, count(1000), 1000000);
                      }});
    return probes;
}

} // namespace

int main(int argc, char** argv) {
    std::string converter = DefaultConverter(argv[0]);
    fs::path root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    double scale = 1.0;
    std::string only;
    long capMiB = 0;
    std::string jobs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--converter")
            converter = argv[i + 1];
        else if (option == "--dir")
            root = argv[i + 1];
        else if (option == "--scale")
            scale = std::strtod(argv[i + 1], nullptr);
        else if (option == "--case")
            only = argv[i + 1];
        else if (option == "--cap")
            capMiB = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--jobs")
            jobs = argv[i + 1];
    }
    const fs::path work = root / ("quorvane-memory-bench-" + std::to_string(::getpid()));
    const fs::path in = work / "in";
    const fs::path out = work / "out";
    const fs::path tmp = work / "tmp";
    fs::create_directories(in);
    std::printf("converter %s; inputs and pages in %s%s\n", converter.c_str(), work.c_str(),
                capMiB > 0 ? (", address space " + std::to_string(capMiB) + " MiB").c_str() : "");
    std::fflush(stdout);

    bool ok = true;
    for (const Probe& probe : Probes(scale)) {
        if (probe.name.find(only) == std::string::npos)
            continue;
        EmptyFolder(out);
        EmptyFolder(tmp);
        const std::string input = (in / "input").string();
        const std::uint64_t largest = probe.write(input);
        if (largest == 0) {
            std::printf("%-56s cannot write the input\n", probe.name.c_str());
            ok = false;
            continue;
        }
        const std::string mainPage = (out / "main.htm").string();
        std::ofstream(mainPage, std::ios::binary) << kOldPage;
        std::vector<std::string> arguments = {"--no-settings", "-q", "--overwrite=yes"};
        if (!jobs.empty())
            arguments.push_back("--jobs=" + jobs);
        arguments.insert(arguments.end(), probe.options.begin(), probe.options.end());
        arguments.insert(arguments.end(), {"-o", mainPage, input});
        const double inputMiB = static_cast<double>(fs::file_size(input)) / kMiB;
        Outcome outcome = RunConverter(converter, arguments, work, capMiB);

        const double bound = probe.fixedBoundMiB > 0
                                 ? probe.fixedBoundMiB
                                 : 64.0 + 1.5 * static_cast<double>(largest) / kMiB;
        outcome.oldPageKept = outcome.status == 0 || ReadFile(mainPage) == kOldPage;
        for (const fs::path& folder : {out, tmp})
            for (const auto& entry : fs::directory_iterator(folder))
                if (folder == tmp || engine::IsTemporaryPageName(entry.path().filename().string()))
                    ++outcome.leftovers;
        const bool small = outcome.peakMiB <= bound;
        // Under a cap, ending in order counts: done, or one report, the old page and no
        // temporary file left.
        const bool inOrder = outcome.ran && outcome.oldPageKept && outcome.leftovers == 0 &&
                             (outcome.status == 0 || (outcome.status == 1 && outcome.errorLines > 0));
        const bool good = capMiB > 0 ? inOrder : outcome.ran && outcome.status == 0 && small;
        ok &= good;
        std::printf("%-56s %8.1f MiB in  peak %7.1f MiB of %7.1f  exit %3d  cpu %6.1f s  %s\n",
                    probe.name.c_str(), inputMiB, outcome.peakMiB, bound, outcome.status,
                    outcome.cpuSeconds, good ? "ok" : small ? "FAILED" : "OVER");
        if (capMiB > 0 || outcome.status != 0)
            std::printf("    %zu line(s) on stderr%s%s; old main page %s; %zu temporary file(s) "
                        "left\n",
                        outcome.errorLines, outcome.errorLines > 0 ? ": " : "",
                        outcome.firstError.c_str(), outcome.oldPageKept ? "kept" : "LOST",
                        outcome.leftovers);
        std::fflush(stdout);
        fs::remove(input);
    }
    std::error_code error;
    fs::remove_all(work, error);
    return ok ? 0 : 1;
}
