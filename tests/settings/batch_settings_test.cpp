/*
 * Tests loading the batch run's settings, printing them and saving them. Each test gets its own
 * config home, and usually a temp folder, so no user file leaks in. Settings files are written in
 * code page 932 and passed to LoadBatchSettings. The result's settings, error and warning are then
 * checked, or its FormatSettingsForPrint text. The save test closes the loop: load, save, compare
 * the saved bytes with the printed form, then load the saved file again and expect the same
 * settings.
 */
#include "settings/batch_settings.h"

#include "engine/texts/cp932.h"
#include "settings/defaults.h"
#include "tests/support/guarded_fifo.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvane::settings {
namespace {

namespace fs = std::filesystem;
using testing::GuardedFifo;
using testing::ReadBytes;
using testing::ScopedConfigHome;
using testing::ScopedWorkingFolder;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteCp932Lines;
using Lines = std::vector<std::string>;


// A single rule whose first list entry is the prefix, so the loaded List1 is {prefix} and shows
// which file was read ("user" or "named").
Lines RulesFile(const std::string& prefix) {
    return {"[Convert]", "Seting=1", "Count=1", "List1-1=" + prefix, "List2-1=<HR>"};
}

// What stands at the user's settings file in a row of the table below.
enum class UserFile { Rules, Folder, Fifo, Utf16 };

// Table-driven: each row picks what stands at the user's file and what --settings names, then
// checks which rules won and the exact error and warning.
TEST(LoadBatchSettings, FindsTheSettingsWhereTheCommandLineSays) {
    const Lines firstStartRules = FirstStartSettings().List1;
    // Compared verbatim after "<user>" is replaced with the user file's path by expand below.
    const std::string utf16Warning =
        "settings file \"<user>\" is in UTF-16, not in code page 932 as expected; read as "
        "UTF-16 (--save-settings writes it in the expected form)";
    const struct {
        const char* why;
        std::optional<std::string> named; // the FILE of --settings; "<folder>" is the temp folder
        UserFile userFile;
        Lines rules;
        // Empty when the load must succeed; may hold "<folder>" or "<user>", expanded before
        // comparing.
        std::string error;
        std::string warning;
    } cases[] = {
        {"nothing named: the user's settings file",
         std::nullopt,
         UserFile::Rules,
         {"user"},
         "",
         ""},
        {"a bare name lies in the working folder", "named.ini", UserFile::Rules, {"named"}, "", ""},
        {"a path names the file itself", "<folder>/named.ini", UserFile::Rules, {"named"}, "", ""},
        {"a named file must exist", "missing.ini", UserFile::Rules, firstStartRules,
         "cannot read settings file \"missing.ini\": No such file or directory", ""},
        {"a named folder cannot be read", "<folder>", UserFile::Rules, firstStartRules,
         "cannot read settings file \"<folder>\": Is a directory", ""},
        {"a named FIFO is not read, nor waited on", "fifo.ini", UserFile::Rules, firstStartRules,
         "cannot read settings file \"fifo.ini\": not a regular file", ""},
        {"a user's file that cannot be read is an error too", std::nullopt, UserFile::Folder,
         firstStartRules, "cannot read settings file \"<user>\": Is a directory", ""},
        {"a user's file that is a FIFO", std::nullopt, UserFile::Fifo, firstStartRules,
         "cannot read settings file \"<user>\": not a regular file", ""},
        {"a user's file in UTF-16 is read, with a warning",
         std::nullopt,
         UserFile::Utf16,
         {"user"},
         "",
         utf16Warning},
    };
    // Every row gets a fresh config home, temp folder and working folder, so a bare name such as
    // "named.ini" resolves inside that row's temp folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScopedConfigHome configHome;
        TempFolder folder;
        ScopedWorkingFolder cwd(folder.path());
        // The user's settings file the load falls back to when nothing is named; its folder is
        // made first so each kind of entry can be put there.
        fs::path userFile = configHome.path() / "Quorvane" / "Quorvane.INI";
        fs::create_directories(userFile.parent_path());
        // Only the Fifo row makes one; the final check asks it whether the load blocked on it.
        std::optional<GuardedFifo> userFifo;
        switch (c.userFile) {
        case UserFile::Rules:
            WriteCp932Lines(userFile.string(), RulesFile("user"));
            break;
        case UserFile::Folder:
            fs::create_directory(userFile);
            break;
        case UserFile::Fifo:
            userFifo.emplace(userFile.string());
            break;
        // UTF-16LE with the FF FE byte order mark and CR LF lines; the row expects it read as
        // "user" with the warning.
        case UserFile::Utf16:
            testing::WriteBytes(userFile.string(),
                                "\xFF\xFE" + testing::Utf16Bytes(u"[Convert]\r\nSeting=1\r\n"
                                                                 u"Count=1\r\nList1-1=user\r\n"));
            break;
        }
        // named.ini and fifo.ini exist in every row, so the rows that name nothing also show that
        // a file in the working folder is not picked up on its own.
        WriteCp932Lines(folder / "named.ini", RulesFile("named"));
        GuardedFifo namedFifo(folder / "fifo.ini");

        // Replaces the first occurrence of each mark; for example "<folder>/named.ini" becomes the
        // temp folder's path followed by "/named.ini".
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
        // std::nullopt here stands for a command line without --settings.
        BatchSettings batch = LoadBatchSettings(named);
        EXPECT_EQ(batch.settings.List1, c.rules);
        // No row's file holds a subject list, so it keeps its first-start value in every row,
        // failed loads included.
        EXPECT_EQ(batch.settings.SubjectList, FirstStartSettings().SubjectList);
        EXPECT_EQ(batch.error, expand(c.error));
        EXPECT_EQ(batch.warning, expand(c.warning));
        // A FIFO must be refused as not a regular file without being opened for reading, or the
        // load would block until a writer came.
        EXPECT_FALSE(namedFifo.Rescued() || (userFifo && userFifo->Rescued()))
            << "the load waited on a FIFO";
    }
}

// With an empty config home there is no user file, and that is not an error or a warning: the
// result is the first start.
TEST(LoadBatchSettings, WithoutASettingsFileGivesTheFirstStartQuietly) {
    ScopedConfigHome configHome;
    BatchSettings batch = LoadBatchSettings(std::nullopt);
    EXPECT_EQ(batch.settings, FirstStartSettings());
    EXPECT_EQ(batch.warning, "");
    EXPECT_FALSE(fs::exists(configHome.path() / "Quorvane")) << "a batch run writes no settings";
}

// The file sets only some [Extension] keys; the rest take their defaults. Going by the checks,
// InputCode=2 reads as EucJp, PageCode=1 as Utf8 and PageForm=1 as Html5.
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
    // The printed section lists every key in a fixed order, the unset flags as 0 and the defaults
    // such as MailHeaders included.
    EXPECT_TRUE(FormatSettingsForPrint(batch).ends_with(
        "[Extension]\nInputCode=2\nPageCode=1\nCharsetMeta=0\nMailMode=1\nNavLinks=0\n"
        "TextLinks=0\nPageForm=1\nThreadIndex=1\nMailHeaders=From,To,Cc,Date,Subject\n"
        "IndexOrder=0\nSaveAttachments=1\nHideAddresses=0\nSearchIndex=0\n"));
}

// What the first exit writes, without its section "Settings", as UTF-8 with LF.
std::string FirstExitFileAsPrinted() {
    // The reference file sits in the test data folder in code page 932 and is decoded to UTF-8
    // before comparing.
    std::string text = engine::DecodeCp932(
        ReadBytes(std::string(QUORVANE_SETTINGS_TEST_DATA) + "/first-exit-Quorvane.INI"));
    std::string printed;
    // Splits on CR LF and drops the [Settings] header with its Left and Top, which the print
    // leaves out, ending each kept line with LF.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end - start);
        start = end + 2;
        if (line != "[Settings]" && line != "Left=0" && line != "Top=0")
            printed += line + "\n";
    }
    return printed;
}

// The first start printed must match, byte for byte, what the window writes at its first exit,
// less the window's own section.
TEST(FormatSettingsForPrint, ShowsTheFirstStartAsTheFirstExitWritesIt) {
    ScopedConfigHome configHome;
    std::string expected = FirstExitFileAsPrinted();
    ASSERT_TRUE(expected.starts_with("[TextFile]\nFileAddCheck=1\n"));
    EXPECT_EQ(FormatSettingsForPrint(FirstStartBatchSettings()), expected);
}

// The source mixes window-only keys (Left, the keep flags), an entry beyond Count (List1-7) and a
// character reference (&#9731;, decoded to ☃ on load). None of the first two may print, and the
// font prints back as the reference.
TEST(FormatSettingsForPrint, ShowsTheEffectiveSettingsAsStored) {
    ScopedConfigHome configHome;
    TempFolder folder;
    WriteCp932Lines(folder / "s.ini", {"[Settings]", "Left=999", "HeadCheck=1", "FutCheck=1",
                                       "[Convert]", "Seting=1", "Count=1", "List1-1=a", "List2-1=b",
                                       "List1-7=left over", "[Head]", "Seting=1", "Font=&#9731;"});
    BatchSettings batch = LoadBatchSettings(folder / "s.ini");
    ASSERT_EQ(batch.warning, "");
    ASSERT_EQ(batch.settings.FontText, "☃");
    // A change made after loading shows in the print, so the print reflects the effective settings
    // and not the file.
    batch.settings.FileAddCheck = false; // as --no-join would set it

    std::string printed = FormatSettingsForPrint(batch);
    EXPECT_TRUE(printed.starts_with("[TextFile]\nFileAddCheck=0\nFileSepText=<HR SIZE=8>\n"
                                    "[Convert]\nSeting=1\nCount=1\nList1-1=a\nList2-1=b\n"
                                    "[Head]\nSeting=1\nFont=&#9731;\nBaseSize=\n"));
    // FutCheck=1 in [Settings] must not turn the footer on: [Fut] prints Seting=0 with its fields
    // empty.
    EXPECT_NE(printed.find("\n[Fut]\nSeting=0\nFutText=\nCount=0\nFutName=\n[Option]\n"),
              std::string::npos)
        << "a keep flag does not make the run use a footer";
    EXPECT_EQ(printed.find("left over"), std::string::npos) << "not a setting";
    EXPECT_EQ(printed.find("Left="), std::string::npos);
    EXPECT_EQ(printed.find("HeadCheck"), std::string::npos) << "the keep flags are the window's";
    EXPECT_EQ(printed.find('\r'), std::string::npos);
    EXPECT_NE(printed.find("ChildFileName=Chil\n[Extension]\n"), std::string::npos);
    EXPECT_TRUE(printed.ends_with("PageForm=0\nThreadIndex=0\nMailHeaders=From,To,Cc,Date,"
                                  "Subject\nIndexOrder=0\nSaveAttachments=1\nHideAddresses=0\n"
                                  "SearchIndex=0\n"));
}

// `Seting` of "Head" and "Fut" tells whether the run uses that section, whatever the keep flags
// that the window reads at its next start.
TEST(FormatSettingsForPrint, SetingIsOneExactlyWhenTheRunUsesTheSection) {
    const struct {
        const char* why;
        Lines source;
        const char* head;
        const char* fut;
    } cases[] = {
        {"a loaded header without a keep flag", {"[Head]", "Seting=1", "HedName=h.htm"}, "1", "0"},
        {"keep flags, but neither section loaded",
         {"[Settings]", "HeadCheck=1", "FutCheck=1", "[Head]", "Seting=0", "HedName=h.htm", "[Fut]",
          "Seting=2", "FutName=f.htm"},
         "0",
         "0"},
        {"both loaded", {"[Head]", "Seting=1", "[Fut]", "Seting=1", "FutName=f.htm"}, "1", "1"},
    };
    // Each row's Seting values are checked right after the section header. In the second row,
    // Seting=2 in [Fut] still prints as 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScopedConfigHome configHome;
        TempFolder folder;
        WriteCp932Lines(folder / "s.ini", c.source);
        std::string printed = FormatSettingsForPrint(LoadBatchSettings(folder / "s.ini"));
        EXPECT_NE(printed.find(std::string("[Head]\nSeting=") + c.head + "\n"), std::string::npos)
            << printed;
        EXPECT_NE(printed.find(std::string("[Fut]\nSeting=") + c.fut + "\n"), std::string::npos)
            << printed;
    }
}

// The saved file is what --print-settings shows, in the settings file's own form, and a run
// with it uses exactly the settings of the run it was saved from.
TEST(SaveSettingsForRun, WritesAFileThatReadsBackToTheSameSettings) {
    // The round trip is tried on the first start, on every section loaded with odd characters, and
    // on sections saved but switched off.
    const struct {
        const char* why;
        std::optional<Lines> source; // nothing: the first start
    } cases[] = {
        {"the first start", std::nullopt},
        {"every section loaded, with characters kept as references and a control character",
         Lines{"[TextFile]",
               "FileAddCheck=0",
               "FileSepText=<HR>\x1B[31m",
               "[Convert]",
               "Seting=1",
               "Count=2",
               "List1-1=件",
               "List2-1=&#9731;",
               "[Head]",
               "Seting=1",
               "Font=ＭＳ Ｐゴシック",
               "BackCol=FFFFFF",
               "HedName=/a/h.htm",
               "[Fut]",
               "Seting=1",
               "FutText=x",
               "Count=1",
               "FutText-1=&#38;#9731;",
               "FutName=/a/f.htm",
               "[Option]",
               "Seting=1",
               "SubjectCount=1",
               "SubjectList-1=件名:",
               "SkipCheck=0",
               "ChildFileName=part"}},
        {"header and footer saved but not loaded",
         Lines{"[Settings]", "HeadCheck=1", "[Head]", "Seting=0", "Font=x", "[Fut]", "Seting=0",
               "FutName=f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ScopedConfigHome configHome;
        TempFolder folder;
        // Rows without a source save the first start directly; the rest must load with no error or
        // warning before saving.
        BatchSettings batch = FirstStartBatchSettings();
        if (c.source) {
            WriteCp932Lines(folder / "source.ini", *c.source);
            batch = LoadBatchSettings(folder / "source.ini");
            ASSERT_EQ(batch.error + batch.warning, "");
        }
        ProfileWrite saved = SaveSettingsForRun(batch, folder / "saved.ini");
        ASSERT_TRUE(saved) << saved.error;
        std::string bytes = ReadBytes(folder / "saved.ini");
        // The saved bytes are exactly what SettingsFileForRun builds for the same settings.
        EXPECT_EQ(bytes, SettingsFileForRun(batch).Bytes());
        std::string asPrinted = engine::DecodeCp932(bytes);
        // Erasing the CR of each CR LF pair turns the saved file's line ends into the print's LF,
        // so the two texts can be compared whole.
        for (std::size_t at; (at = asPrinted.find("\r\n")) != std::string::npos;)
            asPrinted.erase(at, 1);
        EXPECT_EQ(asPrinted, FormatSettingsForPrint(batch)) << "not in CR LF, or not the same";

        // Reading the saved file must give back equal settings and an equal print, so a run with
        // it behaves like the one it was saved from.
        BatchSettings again = LoadBatchSettings(folder / "saved.ini");
        EXPECT_EQ(again.error + again.warning, "");
        EXPECT_EQ(again.settings, batch.settings);
        EXPECT_EQ(FormatSettingsForPrint(again), FormatSettingsForPrint(batch));
    }
}

// The error is an errno value: ENOENT when the folder is missing (and the folder is not created),
// ENOTDIR when a path part is a plain file.
TEST(SaveSettingsForRun, NamesWhyAFileCannotBeSaved) {
    TempFolder folder;
    WriteBytes(folder / "plain", "x");
    EXPECT_EQ(SaveSettingsForRun(FirstStartBatchSettings(), folder / "none/s.ini").error, ENOENT)
        << "a missing folder is a typing error, not made";
    EXPECT_EQ(SaveSettingsForRun(FirstStartBatchSettings(), folder / "plain/s.ini").error, ENOTDIR);
    EXPECT_FALSE(fs::exists(folder / "none"));
}

} // namespace
} // namespace quorvane::settings
