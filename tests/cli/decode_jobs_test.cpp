// The batch converter as a program, decoding mail on several threads: what waits decoded ahead
// of the pages is bounded, so memory grows with the threads and not with the archive; the pages
// are those one thread writes; and under a cap on the address space the run starts no more
// threads than leave it room to end as it would with one.

#include "tests/support/sanitized.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

// A message of about `size` bytes: numbered lines of Shift_JIS text.
std::string MessageOf(int n, std::size_t size) {
    const std::string line = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x96\x7B\x95\xB6 " + // 日本語の本文
                             std::to_string(n) + "\n";
    std::string message = "From a@example.jp Thu Mar 18 07:45:12 2010\nSubject: m" +
                          std::to_string(n) + "\nContent-Type: text/plain; charset=Shift_JIS\n\n";
    while (message.size() + line.size() < size)
        message += line;
    return message + "\n";
}

// `count` messages of 3 MiB, each decoded on a worker.
std::string LargeMessages(int count) {
    std::string archive;
    for (int i = 0; i < count; ++i)
        archive += MessageOf(i, 3 * kMiB);
    return archive;
}

// Tiny messages among ones just under and just over 4 MiB, the size above which a message is
// decoded on the thread that writes the pages, in its turn.
std::string MixedMessages() {
    std::string archive;
    for (int i = 0; i < 120; ++i) {
        std::size_t size = 300;
        if (i % 40 == 7)
            size = 4 * kMiB - 4096;
        else if (i % 40 == 27)
            size = 4 * kMiB + 4096;
        archive += MessageOf(i, size);
    }
    return archive;
}

struct Jobs {
    unsigned threads;
    rlim_t addressLimit = 0; // 0: none
};

// Runs the converter on `input` with `jobs`, a page per message, into the folder `out`. Gives
// its peak resident memory in MiB, or why it ended otherwise than with success.
std::string Convert(const std::string& input, Jobs jobs, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const std::vector<std::string> arguments = {
        QUORVANE_CONVERT, "--no-settings", "--mail", "--split", "-q", "--overwrite=yes",
        "--jobs=" + std::to_string(jobs.threads), "-o", (out / "out.htm").string(), input};
    const pid_t child = ::fork();
    if (child == 0) {
        const int none = ::open("/dev/null", O_RDWR);
        ::dup2(none, STDIN_FILENO);
        ::dup2(none, STDOUT_FILENO);
        if (jobs.addressLimit != 0) {
            const rlimit limit{jobs.addressLimit, jobs.addressLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(QUORVANE_CONVERT, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return "not run";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "ended with status " + std::to_string(status);
    return std::to_string(static_cast<std::uint64_t>(usage.ru_maxrss) * 1024 / kMiB);
}

// Every file under `folder`, by its path there, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] =
                testing::ReadBytes(entry.path().string());
    return files;
}

bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

TEST(DecodeJobs, PagesAreThoseOfOneJobAndMemoryStaysBoundedUnderACapToo) {
#ifdef QUORVANE_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator measures otherwise and needs the address space";
#else
    testing::TempFolder dir;
    const std::string input = dir / "mixed.mbox";
    testing::WriteBytes(input, MixedMessages());
    const fs::path out = dir.path() / "pages";
    const std::string alone = Convert(input, {1}, out);
    ASSERT_TRUE(IsNumber(alone)) << alone;
    const auto pages = Contents(out);
    ASSERT_EQ(pages.size(), 121u);
    const struct {
        const char* why;
        Jobs jobs;
    } cases[] = {
        {"two jobs", {2}},
        {"three jobs", {3}},
        {"eight jobs", {8}},
        // Each thread reserves a stack and an allocator arena: eight of them took a run under
        // 256 MiB to GLib's abort.
        {"eight jobs under a cap of 256 MiB on the address space", {8, rlim_t{256} * kMiB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string peak = Convert(input, c.jobs, out);
        ASSERT_TRUE(IsNumber(peak)) << peak;
        // Each thread holds at most a few messages of up to 4 MiB, decoded or being decoded.
        EXPECT_LE(std::stoull(peak), std::stoull(alone) + 32 * c.jobs.threads) << "MiB";
        const auto threaded = Contents(out);
        EXPECT_EQ(threaded.size(), pages.size());
        for (const auto& [name, bytes] : pages) {
            const auto found = threaded.find(name);
            ASSERT_NE(found, threaded.end()) << name;
            EXPECT_TRUE(found->second == bytes) << name << " differs";
        }
    }
#endif
}

TEST(DecodeJobs, WhatWaitsDecodedAheadIsBoundedSoMemoryDoesNotGrowWithTheArchive) {
#ifdef QUORVANE_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator measures otherwise";
#else
    // Messages of 3 MiB, each decoded on one of eight threads: twice as many of them take no
    // more memory, as no more than a bound in bytes of them wait decoded ahead of the pages.
    testing::TempFolder dir;
    std::string peaks[2];
    for (int half = 0; half < 2; ++half) {
        const std::string input = dir / "large.mbox";
        testing::WriteBytes(input, LargeMessages(8 << half));
        peaks[half] = Convert(input, {8}, dir.path() / "pages");
        ASSERT_TRUE(IsNumber(peaks[half])) << peaks[half];
    }
    EXPECT_LE(std::stoull(peaks[1]), std::stoull(peaks[0]) + 48)
        << "MiB with 16 messages, against " << peaks[0] << " with 8";
#endif
}

} // namespace
} // namespace quorvane::cli
