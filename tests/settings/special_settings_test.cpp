/*
 * Checks the eleven special fields kept in the Option section: the subject, date and sender titles
 * and lists, the skip switch and list, the separator text and switch, and the child file name. The
 * tests write these fields to a picked file, read them back into a window, fall back to
 * first-start values, and reset them. Special flattens the fields into labelled lines so that a
 * mismatch names the field. Each read or reset is expected to end with RefreshSpecial and to leave
 * the rules in List1 and List2 alone.
 */
#include "settings/special_settings.h"

#include "settings/defaults.h"
#include "tests/settings/recording_fields.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane::settings {
namespace {

using engine::ConversionSettings;
using testing::ReadBytes;
using testing::ScopedConfigHome;
using testing::TempFolder;
using testing::WriteBytes;
using testing::WriteCp932Lines;
using Lines = std::vector<std::string>;

// The special settings of a record, one line each, so that a failure shows which differ.
Lines Special(const ConversionSettings& s) {
    // Brackets around each entry keep empty entries and blanks visible, so {"", " "} prints as
    // "[][ ]" and {" "} as "[ ]".
    auto join = [](const Lines& list) {
        std::string out;
        for (const std::string& entry : list)
            out += "[" + entry + "]";
        return out;
    };
    return {"SubjectTitle " + s.SubjectTitle,   "SubjectList " + join(s.SubjectList),
            "DateTitle " + s.DateTitle,         "DateList " + join(s.DateList),
            "SendNameTitle " + s.SendNameTitle, "SendNameList " + join(s.SendNameList),
            std::string("SkipCheck ") + (s.SkipCheck ? "1" : "0"),
            "SkipList " + join(s.SkipList),     "SepCheckText " + s.SepCheckText,
            std::string("SepLineDel ") + (s.SepLineDel ? "1" : "0"),
            "ChildFileName " + s.ChildFileName};
}

// The special lines of a first start, which a fallback or a reset must match in full.
Lines SpecialDefaultsLines() { return Special(FirstStartSettings()); }

class SpecialSettingsTest : public ::testing::Test {
protected:
    ScopedConfigHome configHome;
    TempFolder folder;
    // The picked file lies in a temporary folder outside the configuration home, which the reset
    // test expects to stay empty.
    std::string picked = folder / "special.ini";

    // A window whose special settings the user has changed in every way.
    static RecordingFields EditedWindow() {
        RecordingFields window;
        window.record = FirstStartSettings();
        ConversionSettings& s = window.record;
        s.SubjectTitle = "";
        // An empty first entry and a lone blank show whether entries are dropped or trimmed.
        s.SubjectList = {"", "件名:", " "};
        // ☃ cannot be held in code page 932, so it must survive as a stored reference.
        s.DateTitle = "日付 ☃";
        s.DateList = {};
        s.SendNameTitle = "From";
        s.SendNameList = {"From:"};
        s.SkipCheck = false;
        s.SkipList = {"X-Mailer:", ""};
        s.SepCheckText = "";
        s.SepLineDel = false;
        s.ChildFileName = "part";
        return window;
    }
};

TEST_F(SpecialSettingsTest, SavingToAPickedFileAndReadingItBackRestoresAllElevenFields) {
    RecordingFields edited = EditedWindow();
    ASSERT_TRUE(WriteSpecialSettings(edited, picked));

    RecordingFields window;
    // Reading starts from first-start values, so every field that matches afterwards was taken
    // from the file.
    window.record = FirstStartSettings();
    EXPECT_EQ(ReadSpecialSettings(window, picked), ProfileFileState::Loaded);
    EXPECT_EQ(Special(window.record), Special(edited.record));
    EXPECT_EQ(window.record.List1, FirstStartSettings().List1) << "the rules are not touched";
    EXPECT_EQ(window.calls.back(), "RefreshSpecial");
}

// Option is rewritten where it stands. For example, SubjectCount=9 becomes 3, the length of the
// edited list, in the same place. The sections before and after Option are kept byte for byte.
TEST_F(SpecialSettingsTest, SavingIntoAFileWithOtherSectionsReplacesOnlyOption) {
    const std::string others = "[Settings]\r\nLeft=0\r\n[Option]\r\nSeting=1\r\nSubjectTitle=old\r\n"
                               "SubjectCount=9\r\n[Later]\r\nKey=v\r\n";
    WriteBytes(picked, others);
    ASSERT_TRUE(WriteSpecialSettings(EditedWindow(), picked));

    std::string after = ReadBytes(picked);
    EXPECT_TRUE(after.starts_with("[Settings]\r\nLeft=0\r\n[Option]\r\nSeting=1\r\n"
                                  "SubjectTitle=\r\nSubjectCount=3\r\n"));
    EXPECT_TRUE(after.ends_with("ChildFileName=part\r\n[Later]\r\nKey=v\r\n"));
}

// When the Option section has no Seting equal to 1, or the file cannot be read, all eleven fields
// return to first-start values and the edited ones are discarded. The window is refreshed either
// way.
TEST_F(SpecialSettingsTest, FilesWithoutSavedSpecialSettingsGiveTheDefaults) {
    const struct {
        const char* why;
        std::optional<std::string> content; // nothing: no file
        bool folderInstead = false;
    } cases[] = {
        {"no file", std::nullopt},
        {"no Option section", "[Settings]\r\nLeft=0\r\n"},
        {"Option without Seting (another program's file)", "[Option]\r\nSubjectTitle=x\r\n"},
        {"Seting 2 is not exactly 1", "[Option]\r\nSeting=2\r\nSubjectTitle=x\r\n"},
        {"Seting that is no number", "[Option]\r\nSeting=yes\r\nSubjectTitle=x\r\n"},
        {"a folder that cannot be read as a file", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // remove_all also clears the folder that the last case leaves at the picked path.
        std::filesystem::remove_all(picked);
        if (c.content)
            WriteBytes(picked, *c.content);
        if (c.folderInstead)
            std::filesystem::create_directory(picked);
        RecordingFields window = EditedWindow();
        ReadSpecialSettings(window, picked);
        EXPECT_EQ(Special(window.record), SpecialDefaultsLines());
        EXPECT_EQ(window.calls.back(), "RefreshSpecial");
    }
}

// With Seting=1 and nothing else, the titles and lists come back empty, but SkipCheck,
// SepCheckText, SepLineDel and ChildFileName fall back to their first-start values when their keys
// are missing.
TEST_F(SpecialSettingsTest, SavedSectionWithNothingElseEmptiesTitlesAndLists) {
    WriteBytes(picked, "[Option]\r\nSeting=1\r\n");
    RecordingFields window;
    window.record = FirstStartSettings();
    ReadSpecialSettings(window, picked);
    EXPECT_EQ(Special(window.record),
              (Lines{"SubjectTitle ", "SubjectList ", "DateTitle ", "DateList ", "SendNameTitle ",
                     "SendNameList ", "SkipCheck 1", "SkipList ", "SepCheckText Message:",
                     "SepLineDel 1", "ChildFileName Chil"}));
}

// Section and key names match regardless of case. A list takes its count, with missing entries
// empty and keys past the count ignored. A negative count, or one that is not a number, gives no
// entries. An empty SepCheckText stays empty, and SepLineDel=0.5 rounds half to even, giving 0.
TEST_F(SpecialSettingsTest, ReadValuesFollowTheirForms) {
    WriteCp932Lines(picked, {"[option]", "seting=1", "SubjectCount=3", "SubjectList-1=件名:",
                             "SubjectList-3=Re:", "DateCount=-2", "DateList-1=x",
                             "SendNameCount=many", "SendNameList-1=x", "SkipCheck=0",
                             "SkipCount=1", "SkipList-1=Received:", "SkipList-2=left over",
                             "SepCheckText=", "SepLineDel=0.5", "ChildFileName=c"});
    RecordingFields window;
    ReadSpecialSettings(window, picked);
    EXPECT_EQ(Special(window.record),
              (Lines{"SubjectTitle ", "SubjectList [件名:][][Re:]", "DateTitle ", "DateList ",
                     "SendNameTitle ", "SendNameList ", "SkipCheck 0", "SkipList [Received:]",
                     "SepCheckText ", "SepLineDel 0", "ChildFileName c"}));
}

TEST_F(SpecialSettingsTest, ResetRestoresTheDefaultsInOrderAndNothingElse) {
    RecordingFields window = EditedWindow();
    window.record.List1 = {"only rule"};
    window.record.List2 = {"<HR>"};
    ConversionSettings before = window.record;
    ResetSpecialSettings(window);

    EXPECT_EQ(Special(window.record), SpecialDefaultsLines());
    EXPECT_EQ(window.record.List1, before.List1);
    EXPECT_EQ(window.record.List2, before.List2);
    const Lines& calls = window.calls;
    // Gives the index of the first matching call, or the log's size when there is none, so an
    // absent call makes the EXPECT_LT comparisons below fail.
    auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_EQ(calls.front(), "SetText SubjectTitle=タイトル");
    EXPECT_LT(at("ClearList SubjectList"), at("Append SubjectList=件名:"));
    EXPECT_LT(at("SetCheck SkipCheck=1"), at("ClearList SkipList"));
    EXPECT_LT(at("SetText SepCheckText=Message:"), at("SetCheck SepLineDel=1"));
    EXPECT_EQ(calls[calls.size() - 2], "SetText ChildFileName=Chil");
    EXPECT_EQ(calls.back(), "RefreshSpecial");
    EXPECT_TRUE(std::filesystem::is_empty(configHome.path())) << "the reset touches no file";
}

} // namespace
} // namespace quorvane::settings
