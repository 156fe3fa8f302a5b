#include "engine/texts/cp932.h"
#include "search/search_index.h"
#include "tests/search/index_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitized.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace quorvane::testing {
namespace {

// A binary file read as text is one long page of short lines whose characters rarely repeat. The
// search takes a constant and its longest line whatever a page holds: the page is handed over,
// folded and packed a piece at a time. Held whole, this page of 24 MiB took 250 MiB.
TEST(SearchMemory, AHugePageTakesAConstantAndItsLongestLine) {
#ifdef QUORVANE_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
#else
    constexpr std::size_t kPageBytes = 24u << 20;
    TempFolder dir;
    const std::string main = dir / "out.htm";
    const int status = RunInChildProcess([&] {
        search::SearchIndexBuilder builder(engine::PageEncoding::Utf8, {}, 32u << 20);
        (void)builder.Additions(main);
        std::mt19937 random(28);
        std::string line;
        builder.BeginPage("Chil0000.htm");
        for (std::size_t done = 0; done < kPageBytes; done += line.size()) {
            line.clear();
            for (int k = 0; k < 80; ++k)
                engine::AppendUtf8(static_cast<char32_t>(0x4E00 + random() % 512), line);
            builder.AddText(line);
        }
        builder.AddText("the end of the binary page");
        builder.EndPage({"Chil0000.htm", "binary", "", ""});
        builder.BeginPage("Chil0001.htm");
        builder.AddText("a page of words after it");
        builder.EndPage({"Chil0001.htm", "words", "", ""});
        std::unique_ptr<engine::PageFiles> files = engine::NewRealPageFiles();
        std::string failed;
        ::_exit(builder.Finish(*files, main, failed) == 0 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct rusage children {};
    ::getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LT(children.ru_maxrss, 100 * 1024) << "KiB at the peak";
    // Whole, and found where it ends.
    IndexReader index(dir.path() / "out-search");
    ASSERT_EQ(index.Pages(), 2u);
    EXPECT_EQ(index.Find(QueryTerms("binary page")), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(index.Find(QueryTerms("words after")), (std::vector<std::uint32_t>{1}));
    EXPECT_GT(index.TextOf(0).size(), kPageBytes);
#endif
}

} // namespace
} // namespace quorvane::testing
