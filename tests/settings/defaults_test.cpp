/*
 * Checks that the record a first start gets carries the stock separator rules, subject and skip
 * lists, separator check text and child file name, while the header, footer and font names stay
 * empty.
 */
#include "settings/defaults.h"

#include <gtest/gtest.h>

namespace quorvane::settings {
namespace {

TEST(FirstStartSettings, HoldTheDefaultRulesAndSpecialSettings) {
    engine::ConversionSettings s = FirstStartSettings();
    EXPECT_TRUE(s.FileAddCheck);
    EXPECT_EQ(s.FileSepText, "<HR SIZE=8>");
    EXPECT_EQ(s.List1, (std::vector<std::string>{"----", "____", "===="}));
    EXPECT_EQ(s.List2, (std::vector<std::string>{"<HR SIZE=2>", "<HR SIZE=4>", "<HR SIZE=6>"}));
    EXPECT_EQ(s.SubjectList.front(), "件名:");
    // Only the number of skip entries is pinned here, not their text.
    EXPECT_EQ(s.SkipList.size(), 9u);
    EXPECT_EQ(s.SepCheckText, "Message:");
    EXPECT_TRUE(s.SepLineDel);
    EXPECT_EQ(s.ChildFileName, "Chil");
    EXPECT_TRUE(s.HedName.empty() && s.FutName.empty() && s.FontText.empty());
}

} // namespace
} // namespace quorvane::settings
