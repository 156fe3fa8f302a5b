#include "settings/batch_settings.h"

#include "engine/cp932.h"
#include "settings/defaults.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvane::settings {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScopedConfigHome;
using testing::ScopedWorkingFolder;
using testing::TempFolder;
using testing::WriteCp932Lines;
using Lines = std::vector<std::string>;


Lines RulesFile(const std::string& prefix) {
    return {"[Convert]", "Seting=1", "Count=1", "List1-1=" + prefix, "List2-1=<HR>"};
}

TEST(LoadBatchSettings, FindsTheSettingsWhereTheCommandLineSays) {
    const Lines firstStartRules = FirstStartSettings().List1;
    const struct {
        const char* why;
        std::optional<std::string> named; // the FILE of --settings; "<folder>" is the temp folder
        bool userFileIsAFolder;
        Lines rules;
        std::string warning;
    } cases[] = {
        {"nothing named: the user's settings file", std::nullopt, false, {"user"}, ""},
        {"a bare name lies in the working folder", "named.ini", false, {"named"}, ""},
        {"a path names the file itself", "<folder>/named.ini", false, {"named"}, ""},
        {"a missing named file gives the first start and a warning", "missing.ini", false,
         firstStartRules,
         "settings file \"missing.ini\" not found; using the first-start settings"},
        {"a named folder cannot be read", "<folder>", false, firstStartRules,
         "cannot read settings file \"<folder>\": Is a directory; using the first-start "
         "settings"},
        {"an unreadable user file gives the first start and a warning", std::nullopt, true,
         firstStartRules,
         "cannot read settings file \"<user>\": Is a directory; using the first-start "
         "settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScopedConfigHome configHome;
        TempFolder folder;
        ScopedWorkingFolder cwd(folder.path());
        fs::path userFile = configHome.path() / "Quorvane" / "Quorvane.INI";
        fs::create_directories(userFile.parent_path());
        if (c.userFileIsAFolder)
            fs::create_directory(userFile);
        else
            WriteCp932Lines(userFile.string(), RulesFile("user"));
        WriteCp932Lines(folder / "named.ini", RulesFile("named"));

        auto expand = [&](std::string text) {
            for (auto [mark, value] : {std::pair{std::string("<folder>"), folder.path().string()},
                                       std::pair{std::string("<user>"), userFile.string()}})
                if (std::size_t at = text.find(mark); at != std::string::npos)
                    text.replace(at, mark.size(), value);
            return text;
        };
        std::optional<std::string> named;
        if (c.named)
            named = expand(*c.named);
        BatchSettings batch = LoadBatchSettings(named);
        EXPECT_EQ(batch.settings.List1, c.rules);
        EXPECT_EQ(batch.settings.SubjectList, FirstStartSettings().SubjectList);
        EXPECT_EQ(batch.warning, expand(c.warning));
    }
}

TEST(LoadBatchSettings, WithoutASettingsFileGivesTheFirstStartQuietly) {
    ScopedConfigHome configHome;
    BatchSettings batch = LoadBatchSettings(std::nullopt);
    EXPECT_EQ(batch.settings, FirstStartSettings());
    EXPECT_EQ(batch.warning, "");
    EXPECT_FALSE(fs::exists(configHome.path() / "Quorvane")) << "a batch run writes no settings";
}

TEST(LoadBatchSettings, TakesTheExtensionSettingsFromTheFile) {
    ScopedConfigHome configHome;
    TempFolder folder;
    WriteCp932Lines(folder / "s.ini", {"[Extension]", "InputCode=2", "PageCode=1", "MailMode=1",
                                       "PageForm=1", "ThreadIndex=1"});
    BatchSettings batch = LoadBatchSettings(folder / "s.ini");
    EXPECT_EQ(batch.settings.InputCode, engine::InputEncoding::EucJp);
    EXPECT_EQ(batch.settings.PageCode, engine::PageEncoding::Utf8);
    EXPECT_EQ(batch.settings.PageForm, engine::PageFormKind::Html5);
    EXPECT_TRUE(batch.settings.MailMode && batch.settings.ThreadIndex);
    EXPECT_FALSE(batch.settings.CharsetMeta || batch.settings.NavLinks || batch.settings.TextLinks);
    EXPECT_TRUE(FormatSettingsForPrint(batch).ends_with(
        "[Extension]\nInputCode=2\nPageCode=1\nCharsetMeta=0\nMailMode=1\nNavLinks=0\n"
        "TextLinks=0\nPageForm=1\nThreadIndex=1\n"));
}

// What the first exit writes, without its section "Settings", as UTF-8 with LF.
std::string FirstExitFileAsPrinted() {
    std::string text = engine::DecodeCp932(
        ReadBytes(std::string(QUORVANE_SETTINGS_TEST_DATA) + "/first-exit-Quorvane.INI"));
    std::string printed;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line != "[Settings]" && line != "Left=0" && line != "Top=0")
            printed += line + "\n";
    }
    return printed;
}

TEST(FormatSettingsForPrint, ShowsTheFirstStartAsTheFirstExitWritesIt) {
    ScopedConfigHome configHome;
    std::string expected = FirstExitFileAsPrinted();
    ASSERT_TRUE(expected.starts_with("[TextFile]\nFileAddCheck=1\n"));
    EXPECT_EQ(FormatSettingsForPrint(FirstStartBatchSettings()), expected);
}

TEST(FormatSettingsForPrint, ShowsTheEffectiveSettingsWithTheSourcesKeepFlags) {
    ScopedConfigHome configHome;
    TempFolder folder;
    WriteCp932Lines(folder / "s.ini",
                    {"[Settings]", "Left=999", "HeadCheck=1", "FutCheck=2", "[Convert]", "Seting=1",
                     "Count=1", "List1-1=a", "List2-1=b", "List1-7=left over", "[Head]",
                     "Seting=1", "Font=&#9731;"});
    BatchSettings batch = LoadBatchSettings(folder / "s.ini");
    ASSERT_EQ(batch.warning, "");
    ASSERT_EQ(batch.settings.FontText, "☃");
    batch.settings.FileAddCheck = false; // as --no-join would set it

    std::string printed = FormatSettingsForPrint(batch);
    EXPECT_TRUE(printed.starts_with("[TextFile]\nFileAddCheck=0\nFileSepText=<HR SIZE=8>\n"
                                    "[Convert]\nSeting=1\nCount=1\nList1-1=a\nList2-1=b\n"
                                    "[Head]\nSeting=1\nFont=&#9731;\nBaseSize=\n"));
    EXPECT_NE(printed.find("\n[Fut]\nSeting=2\nFutText=\nCount=0\nFutName=\n[Option]\n"),
              std::string::npos);
    EXPECT_EQ(printed.find("left over"), std::string::npos) << "not a setting";
    EXPECT_EQ(printed.find("Left="), std::string::npos);
    EXPECT_EQ(printed.find('\r'), std::string::npos);
    EXPECT_NE(printed.find("ChildFileName=Chil\n[Extension]\n"), std::string::npos);
    EXPECT_TRUE(printed.ends_with("PageForm=0\nThreadIndex=0\n"));
}

} // namespace
} // namespace quorvane::settings
