// The list of the pages a run wrote, kept compact.

#include "engine/interfaces/page_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(PageList, GivesBackEveryPathInOrderByIndexAndByIteration) {
    // Paths that share more, less and all of the path before them, across the points where a
    // path is kept whole.
    Lines paths = {"/web/log.htm", "/web/log.htm", "", "/web/a/b.htm", "/w", "日記.htm"};
    for (int i = 0; i < 200; ++i)
        paths.push_back("/web/Chil" + std::string(i % 7 == 0 ? 300 : 1, 'x') + std::to_string(i) +
                        ".htm");
    engine::PageList list;
    for (const std::string& path : paths)
        list.Add(path);
    ASSERT_EQ(list.size(), paths.size());
    EXPECT_EQ(list, paths);
    for (std::size_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(list[i], paths[i]) << i;
    EXPECT_EQ(list.back(), paths.back());
}

TEST(PageList, WithoutDropsTheLastPathOfEachNamed) {
    const engine::PageList list = {"main", "a", "b", "a", "c"};
    EXPECT_EQ(list.Without({"a", "main", "gone"}), (Lines{"a", "b", "c"}));
    EXPECT_EQ(list.Without({"a", "a"}), (Lines{"main", "b", "c"}));
    EXPECT_EQ(list.Without({}), (Lines{"main", "a", "b", "a", "c"}));
}

} // namespace
} // namespace quorvane::testing
