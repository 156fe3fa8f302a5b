/*
 * Exercises loading and saving of the main settings file under a temporary configuration home,
 * where the file lives at Quorvane/Quorvane.INI. Tests write the file as raw bytes or as code page
 * 932 lines, run LoadSettings or SaveSettings through a RecordFields or RecordingFields, and check
 * the resulting record, the order of calls a window sees, or the saved file read back with
 * ProfileDocument. Seting in the Convert, Head and Fut sections decides which sections load, while
 * HeadCheck and FutCheck in Settings decide what a save writes to Seting of Head and Fut. Further
 * cases cover a known first-exit file, foreign line ends and Unicode forms, a FIFO in place of the
 * file, damaged bytes and a failed save.
 */
#include "settings/settings_file.h"

#include "engine/texts/cp932.h"
#include "settings/defaults.h"
#include "settings/environment_settings.h"
#include "settings/special_settings.h"
#include "tests/settings/recording_fields.h"
#include "tests/support/guarded_fifo.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvane::settings {
namespace {

namespace fs = std::filesystem;
using engine::ConversionSettings;
using testing::ReadBytes;
using testing::ScopedConfigHome;
using testing::WriteBytes;
using testing::WriteCp932Lines;
using Lines = std::vector<std::string>;

// The folder comes from QUORVANE_SETTINGS_TEST_DATA, which the build must define. The file must
// equal what a first exit writes from the first-start settings at position 0,0.
std::string FixturePath() {
    return std::string(QUORVANE_SETTINGS_TEST_DATA) + "/first-exit-Quorvane.INI";
}

// Every persisted setting with a value of its own, the fields that are never persisted
// left as a window starts them.
ConversionSettings EveryPersistedSetting() {
    // The values include empty list entries, a lone blank, trailing blanks and characters code
    // page 932 cannot hold, so a round trip that drops, trims or narrows anything fails.
    ConversionSettings s;
    s.FileAddCheck = false;
    s.FileSepText = "<HR SIZE=1 NOSHADE>";
    s.List1 = {"--", "", "件名:"};
    s.List2 = {"<HR>", "<BR>", ""};
    s.FontText = "ＭＳ Ｐゴシック";
    s.BaseSize = "3";
    s.PictName = "back ground.gif";
    s.BackCol = "FFFFFF";
    s.TextCol = "000000";
    s.LinkCol = "0000FF";
    s.LinkCol1 = "800080";
    s.LinkCol2 = " ";
    s.HedName = "/home/a/head.html";
    s.FutText = "<ADDRESS>a@example.jp</ADDRESS>  ";
    // © and ☃ cannot be held in code page 932, so the round-trip test expects this entry to be
    // stored as references.
    s.FutList = {"<P>", "", "© 1997 ☃"};
    s.FutName = "/home/a/foot.html";
    s.SubjectTitle = "件";
    s.SubjectList = {"Subject:", ""};
    s.DateTitle = "日";
    // An empty list must come back empty, not replaced by defaults.
    s.DateList = {};
    s.SendNameTitle = "From";
    s.SendNameList = {"From:"};
    s.SkipCheck = false;
    s.SkipList = {"X-Mailer:"};
    s.SepCheckText = "";
    s.SepLineDel = false;
    s.ChildFileName = "part";
    return s;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // Each test gets its own configuration home, so settingsFile starts out absent and no test
    // sees another test's file.
    ScopedConfigHome configHome;
    std::string settingsFile = (configHome.path() / "Quorvane" / "Quorvane.INI").string();

    // Creates the profile folder first so the file can be written into it. Lines are encoded as
    // code page 932 and joined with the given line end.
    void WriteSettingsFile(const Lines& lines, std::string_view lineEnd = "\r\n") {
        fs::create_directories(configHome.path() / "Quorvane");
        WriteCp932Lines(settingsFile, lines, lineEnd);
    }

    // Loads into a default-constructed record and drops the load result and the position; tests
    // that need either call LoadSettings themselves.
    static ConversionSettings Load() {
        ConversionSettings record;
        RecordFields fields(record);
        LoadSettings(fields);
        return record;
    }

    // The record is taken by value, so SetPosition and the save cannot change the caller's copy.
    // Every save through this helper is expected to succeed.
    static void Save(ConversionSettings record, WindowPosition position = {}) {
        RecordFields fields(record);
        fields.SetPosition(position);
        EXPECT_TRUE(SaveSettings(fields));
    }

    // Sets only HeadCheck and FutCheck in Settings; nullopt leaves the key as it is. It is also
    // used before the first save, when the file is absent, so it starts from whatever ReadBytes
    // gives for a missing file.
    void SetEnvironment(std::optional<std::string> headCheck, std::optional<std::string> futCheck) {
        fs::create_directories(configHome.path() / "Quorvane");
        ProfileDocument document(ReadBytes(settingsFile));
        if (headCheck)
            document.Set("Settings", "HeadCheck", *headCheck);
        if (futCheck)
            document.Set("Settings", "FutCheck", *futCheck);
        WriteBytes(settingsFile, document.Bytes());
    }
};

// The whole file is compared, so any change in key order, line ends, number format or text
// encoding during a save breaks this test.
TEST_F(SettingsFileTest, FirstExitWritesTheKnownFileByteForByte) {
    Save(FirstStartSettings(), {0, 0});
    EXPECT_EQ(ReadBytes(settingsFile), ReadBytes(FixturePath()));
}

// This is the reverse direction. Loading the known file and saving it without changes must give
// back the same bytes, so nothing the load puts into the fields is written back differently.
TEST_F(SettingsFileTest, TheKnownFirstExitFileLoadsAsTheFirstStartAndSavesUnchanged) {
    const std::string fixture = ReadBytes(FixturePath());
    ASSERT_FALSE(fixture.empty());
    fs::create_directories(configHome.path() / "Quorvane");
    WriteBytes(settingsFile, fixture);

    ConversionSettings record;
    RecordFields fields(record);
    EXPECT_EQ(LoadSettings(fields).state, ProfileFileState::Loaded);
    EXPECT_EQ(record, FirstStartSettings());
    EXPECT_EQ(fields.Position().Left, 0);
    EXPECT_EQ(fields.Position().Top, 0);

    EXPECT_TRUE(SaveSettings(fields));
    EXPECT_EQ(ReadBytes(settingsFile), fixture);
}

// Only the first two calls and the last are checked; the calls between follow the order the next
// test pins down.
TEST_F(SettingsFileTest, AFirstStartWithoutAFileGivesTheFirstStartSettings) {
    RecordingFields window;
    EXPECT_EQ(LoadSettings(window).state, ProfileFileState::Missing);
    EXPECT_EQ(window.record, FirstStartSettings());
    EXPECT_EQ(window.calls.front(), "SetPosition 0,0");
    EXPECT_EQ(window.calls[1], "SetCaption Quorvane Version 1.21");
    EXPECT_EQ(window.calls.back(), "RefreshAll");
    EXPECT_FALSE(fs::exists(settingsFile)) << "loading must not create the file";
}

// The file names only some keys, which shows both the order of calls and what a missing key gives.
TEST_F(SettingsFileTest, LoadGivesTheWindowEachFieldInOrder) {
    WriteSettingsFile({"[Settings]", "Left=-150", "Top=300", "[TextFile]", "FileAddCheck=0",
                       "FileSepText=<HR>", "[Convert]", "Seting=1", "Count=2", "List1-1=a",
                       "List2-1=A", "List2-2=B", "[Head]", "Seting=1", "Font=Osaka",
                       "BackCol=FFFFFF", "HedName=head.html", "[Fut]", "Seting=1",
                       "FutText=bye", "Count=1", "FutText-1=line", "FutName=foot.html",
                       "[Option]", "Seting=1", "SubjectTitle=件", "SubjectCount=1",
                       "SubjectList-1=S:", "SkipCheck=0"});
    RecordingFields window;
    LoadSettings(window);
    // Convert entries arrive in pairs by index, List1 then List2, with no ClearList, and the
    // missing List1-2 arrives as an empty entry. Other lists are cleared before their entries.
    // Missing texts arrive empty, except SepCheckText, SepLineDel and ChildFileName, which take
    // fixed values. The choices and ticks after RefreshSpecial are set even though the file names
    // none of them.
    EXPECT_EQ(window.calls,
              (Lines{"SetPosition -150,300",
                     "SetCaption Quorvane Version 1.21",
                     "SetCheck FileAddCheck=0",
                     "SetText FileSepText=<HR>",
                     "Append List1=a",
                     "Append List2=A",
                     "Append List1=",
                     "Append List2=B",
                     "SetText FontText=Osaka",
                     "SetText BaseSize=",
                     "SetText PictName=",
                     "SetText BackCol=FFFFFF",
                     "SetText TextCol=",
                     "SetText LinkCol=",
                     "SetText LinkCol1=",
                     "SetText LinkCol2=",
                     "RefreshColorLabels",
                     "SetText HedName=head.html",
                     "SetText FutText=bye",
                     "ClearList FutList",
                     "Append FutList=line",
                     "SetText FutName=foot.html",
                     "SetText SubjectTitle=件",
                     "ClearList SubjectList",
                     "Append SubjectList=S:",
                     "SetText DateTitle=",
                     "ClearList DateList",
                     "SetText SendNameTitle=",
                     "ClearList SendNameList",
                     "SetCheck SkipCheck=0",
                     "ClearList SkipList",
                     "SetText SepCheckText=Message:",
                     "SetCheck SepLineDel=1",
                     "SetText ChildFileName=Chil",
                     "RefreshSpecial",
                     "SetChoice InputCode=0",
                     "SetChoice PageCode=0",
                     "SetCheck CharsetMeta=0",
                     "SetCheck MailMode=0",
                     "SetCheck NavLinks=0",
                     "SetCheck TextLinks=0",
                     "SetChoice PageForm=0",
                     "SetCheck ThreadIndex=0",
                     "SetText MailHeaders=From,To,Cc,Date,Subject",
                     "SetChoice IndexOrder=0",
                     "SetCheck SaveAttachments=1",
                     "SetCheck HideAddresses=0",
                     "SetCheck SearchIndex=0",
                     "RefreshAll"}));
}

TEST_F(SettingsFileTest, EverySettingComesBackWholeWhenHeaderAndFooterAreKept) {
    ConversionSettings saved = EveryPersistedSetting();
    // Longer than any fixed read buffer the settings file was ever read with.
    saved.FileSepText = "<HR " + std::string(300, 'x') + ">";
    saved.FontText = std::string(100, 'f');
    saved.List2[0] = std::string(1000, 'r');
    saved.HedName = "/" + std::string(400, 'h');
    saved.FutList[1] = std::string(200, 'a') + "あ";
    saved.SubjectTitle = std::string(150, 'u') + "件";
    saved.SepCheckText = std::string(256, 'm');
    // Both switches at 1 make the save write Seting=1 to Head and Fut, so both sections load back.
    // The position is kept apart from the record and is read with ReadWindowPosition.
    SetEnvironment("1", "1");
    Save(saved, {-1500, 30});

    // Equality covers every field, so the long values and the multibyte endings of FutList[1] and
    // SubjectTitle must come back without being cut.
    EXPECT_EQ(Load(), saved);
    EXPECT_EQ(ReadWindowPosition().Left, -1500);
    EXPECT_EQ(ReadWindowPosition().Top, 30);
    const std::string bytes = ReadBytes(settingsFile);
    EXPECT_NE(bytes.find("FutText-3=&#169; 1997 &#9731;\r\n"), std::string::npos)
        << "characters code page 932 cannot hold are stored as readable references";
}

// A save writes each switch into Seting of Head and Fut as the number it reads as: "yes" becomes 0
// and 1.5 stays 1.5. A later load takes Head and Fut only when that Seting is exactly 1.
// "0000000001" has ten characters, so with ten bytes of room its final 1 is cut off and it reads
// as 0.
TEST_F(SettingsFileTest, KeepFlagsDecideWhetherHeaderAndFooterComeBack) {
    const struct {
        const char* why;
        std::optional<std::string> check; // HeadCheck and FutCheck; nothing: missing
        const char* seting;               // what the exit writes to Seting of Head and Fut
        bool comesBack;
    } cases[] = {
        {"switches missing: written, not loaded", std::nullopt, "0", false},
        {"switches off", "0", "0", false},
        {"switches on", "1", "1", true},
        {"a switch of 2 is written as 2 and not loaded", "2", "2", false},
        {"a switch that is no number is 0", "yes", "0", false},
        {"a fraction is written as read", "1.5", "1.5", false},
        {"the switch is read with ten bytes of room", "0000000001", "0", false},
    };
    const ConversionSettings saved = EveryPersistedSetting();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Removed on each pass so that SetEnvironment starts from no file and a missing switch is
        // really missing.
        fs::remove(settingsFile);
        SetEnvironment(c.check, c.check);
        Save(saved);

        ProfileDocument file(ReadBytes(settingsFile));
        EXPECT_EQ(file.Find("Head", "Seting"), c.seting);
        EXPECT_EQ(file.Find("Fut", "Seting"), c.seting);
        EXPECT_EQ(file.Find("Head", "HedName"), saved.HedName) << "written whatever the flag";
        EXPECT_EQ(file.Find("Fut", "FutName"), saved.FutName) << "written whatever the flag";

        ConversionSettings loaded = Load();
        EXPECT_EQ(loaded.HedName, c.comesBack ? saved.HedName : "");
        EXPECT_EQ(loaded.BackCol, c.comesBack ? saved.BackCol : "");
        EXPECT_EQ(loaded.FutName, c.comesBack ? saved.FutName : "");
        // When Fut is not loaded, FutList comes back empty and does not hold defaults.
        EXPECT_EQ(loaded.FutList, c.comesBack ? saved.FutList : Lines{});
        EXPECT_EQ(loaded.List1, saved.List1) << "the rules come back whatever the flags";
    }
}

// Seting is read as the number the value begins with. Convert loads when that number is not 0, but
// Head and Fut load only when it is exactly 1, so 2, -1 and 0.4 bring back the rules without the
// header and footer.
TEST_F(SettingsFileTest, SetingDecidesWhichSectionsLoad) {
    const struct {
        const char* why;
        std::optional<std::string> seting; // for Convert, Head and Fut; nothing: missing
        bool fileRules;
        bool headAndFooter;
    } cases[] = {
        {"missing: the default rules", std::nullopt, false, false},
        {"0: the default rules", "0", false, false},
        {"1: everything from the file", "1", true, true},
        {"2: rules from the file, header and footer not", "2", true, false},
        {"-1 is a number other than 0", "-1", true, false},
        {"a fraction is not exactly 1", "0.4", true, false},
        {"1.0 is exactly 1", "1.0", true, true},
        {"the number the value begins with", "1abc", true, true},
        {"a value that is no number reads as 0", "abc", false, false},
        {"a blank before the number makes it none", " 1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Other=1 keeps each section present without a Seting, so only the key is missing, not the
        // section.
        std::string seting = c.seting ? "Seting=" + *c.seting : "Other=1";
        WriteSettingsFile({"[Convert]", seting, "Count=1", "List1-1=p", "List2-1=r", "[Head]",
                           seting, "Font=F", "[Fut]", seting, "FutText=T", "Count=1",
                           "FutText-1=t"});
        ConversionSettings loaded = Load();
        // An unloaded Convert section gives the first-start rules, whereas unloaded Head and Fut
        // give empty fields.
        if (c.fileRules) {
            EXPECT_EQ(loaded.List1, Lines{"p"});
            EXPECT_EQ(loaded.List2, Lines{"r"});
        } else {
            EXPECT_EQ(loaded.List1, FirstStartSettings().List1);
            EXPECT_EQ(loaded.List2, FirstStartSettings().List2);
        }
        EXPECT_EQ(loaded.FontText, c.headAndFooter ? "F" : "");
        EXPECT_EQ(loaded.FutText, c.headAndFooter ? "T" : "");
        EXPECT_EQ(loaded.FutList, c.headAndFooter ? Lines{"t"} : Lines{});
    }
}

// Count rounds half to even and reads as 0 outside 16 bits, as ProfileCheckValue does, and applies
// to List1, List2 and FutList alike. Entries past the file's keys come back empty, and a count of
// 0 or less gives empty lists, not the defaults.
TEST_F(SettingsFileTest, CountsDecideHowManyEntriesLoad) {
    const struct {
        const char* why;
        std::string count;
        Lines entries;
    } cases[] = {
        {"more entries counted than present: empty ones follow", "4", {"a", "b", "", ""}},
        {"fewer counted than present: the rest are ignored", "1", {"a"}},
        {"0: an empty list, not the default rules", "0", {}},
        {"below 0: an empty list", "-3", {}},
        {"no number: an empty list", "many", {}},
        {"a count rounds halves to even", "2.5", {"a", "b"}},
        {"a count beyond 16 bits reads as 0", "70000", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteSettingsFile({"[Convert]", "Seting=1", "Count=" + c.count, "List1-1=a",
                           "List2-1=a", "List1-2=b", "List2-2=b", "[Fut]", "Seting=1",
                           "Count=" + c.count, "FutText-1=a", "FutText-2=b"});
        ConversionSettings loaded = Load();
        EXPECT_EQ(loaded.List1, c.entries);
        EXPECT_EQ(loaded.List2, c.entries);
        EXPECT_EQ(loaded.FutList, c.entries);
    }
}

// Saving shorter lists rewrites Count but leaves List1-4, List1-5 and FutText-2 in the file. The
// load follows Count, so these stale keys never come back.
TEST_F(SettingsFileTest, AShrunkListLeavesItsOldKeysWhichAreIgnored) {
    SetEnvironment(std::nullopt, "1");
    ConversionSettings saved = FirstStartSettings();
    saved.List1 = {"1", "2", "3", "4", "5"};
    saved.List2 = {"a", "b", "c", "d", "e"};
    saved.FutList = {"x", "y"};
    Save(saved);
    saved.List1.resize(3);
    saved.List2.resize(3);
    saved.FutList.clear();
    Save(saved);

    ProfileDocument file(ReadBytes(settingsFile));
    EXPECT_EQ(file.Find("Convert", "Count"), "3");
    EXPECT_EQ(file.Find("Convert", "List1-5"), "5");
    EXPECT_EQ(file.Find("Fut", "Count"), "0");
    EXPECT_EQ(file.Find("Fut", "FutText-2"), "y");
    ConversionSettings loaded = Load();
    EXPECT_EQ(loaded.List1, saved.List1);
    EXPECT_EQ(loaded.List2, saved.List2);
    EXPECT_EQ(loaded.FutList, Lines{});
}

// An unloaded Convert section would give the first-start rules, so the empty lists here show that
// the save marks Convert to load.
TEST_F(SettingsFileTest, ClearedValuesStayClearedRatherThanBecomingDefaults) {
    ConversionSettings saved = FirstStartSettings();
    saved.FileSepText = "";
    saved.List1.clear();
    saved.List2.clear();
    Save(saved);
    ConversionSettings loaded = Load();
    EXPECT_EQ(loaded.FileSepText, "");
    EXPECT_EQ(loaded.List1, Lines{});
}

TEST_F(SettingsFileTest, AWindowsFileKeepsEveryLineTheSaveDoesNotChange) {
    // As another copy of the program, or an older version, may leave the file.
    WriteSettingsFile({"; written by hand", "[Settings]", "Left=1200", "Top=900",
                       "TextEdit=C:\\WINDOWS\\NOTEPAD.EXE", "HeadCheck=1", "", "[Other]",
                       "Key=value", "[TextFile]", "FileAddCheck=1", "FileSepText=<HR SIZE=8>",
                       "[Head]", "Seting=1", "Font=ＭＳ 明朝", "Unknown=kept"});
    std::string before = ReadBytes(settingsFile);
    ConversionSettings record;
    RecordFields fields(record);
    LoadSettings(fields);
    // Head loads here because its Seting is 1, even though the file has no Convert section.
    EXPECT_EQ(record.FontText, "ＭＳ 明朝");
    ASSERT_TRUE(SaveSettings(fields));

    std::string after = ReadBytes(settingsFile);
    // The save adds the keys the hand-written file lacks, so the file grows.
    ASSERT_GT(after.size(), before.size());
    // Nothing changed the first part's values, and the new keys went to the ends of their
    // sections, so the old file is a prefix of the new one up to the Head section's end.
    EXPECT_EQ(after.substr(0, before.find("[Head]")), before.substr(0, before.find("[Head]")));
    // Unknown sections, unknown keys in known sections, and keys only the environment dialog uses
    // all survive the save.
    ProfileDocument file(after);
    EXPECT_EQ(file.Find("Other", "Key"), "value");
    EXPECT_EQ(file.Find("Head", "Unknown"), "kept");
    EXPECT_EQ(file.Find("Settings", "TextEdit"), "C:\\WINDOWS\\NOTEPAD.EXE");
}

// Settings files as people have them: saved by another system's editor, or in Unicode.
TEST_F(SettingsFileTest, LineEndsAndUnicodeFormsLoadTheSame) {
    // The same entries, in five encodings or line-end styles, must load into an equal record. The
    // CRLF code page 932 load is the reference, checked first with ASSERT so that a broken
    // baseline stops the test.
    const Lines lines = {"[TextFile]", "FileAddCheck=0", "FileSepText=<HR>☃", "[Convert]",
                         "Seting=1",   "Count=1",        "List1-1=件",        "List2-1=b"};
    // The UTF-16 cases are made from this text, little-endian behind a byte order mark or
    // big-endian without one, and the loader must recognise the second from the bytes alone.
    const std::u16string utf16 = u"[TextFile]\r\nFileAddCheck=0\r\nFileSepText=<HR>☃\r\n"
                                 u"[Convert]\r\nSeting=1\r\nCount=1\r\nList1-1=件\r\nList2-1=b\r\n";
    std::string utf8;
    for (const std::string& line : lines)
        utf8 += line + "\r\n";
    WriteSettingsFile(lines, "\r\n");
    const ConversionSettings fromCrLf = Load();
    ASSERT_EQ(fromCrLf.List1, Lines{"件"});
    ASSERT_EQ(fromCrLf.FileSepText, "<HR>☃");

    const struct {
        const char* why;
        std::optional<std::string_view> lineEnd; // code page 932 lines; else `bytes`
        std::string bytes;
        ProfileTextForm form;
    } cases[] = {
        {"LF", "\n", "", ProfileTextForm::Cp932},
        {"CR alone", "\r", "", ProfileTextForm::Cp932},
        {"UTF-8 with a byte order mark", std::nullopt, "\xEF\xBB\xBF" + utf8,
         ProfileTextForm::Utf8WithBom},
        {"UTF-16 with a byte order mark", std::nullopt, "\xFF\xFE" + testing::Utf16Bytes(utf16),
         ProfileTextForm::Utf16},
        {"UTF-16 big-endian without one", std::nullopt, testing::Utf16Bytes(utf16, true),
         ProfileTextForm::Utf16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.lineEnd)
            WriteSettingsFile(lines, *c.lineEnd);
        else
            WriteBytes(settingsFile, c.bytes);
        ConversionSettings record;
        RecordFields fields(record);
        // The reported form says how the file was decoded. A code page 932 file with LF or a lone
        // CR is still Cp932.
        EXPECT_EQ(LoadSettings(fields).form, c.form);
        EXPECT_EQ(record, fromCrLf);
    }
}

// Every reader of a settings file goes past a FIFO without waiting on it: the window's start,
// the splash, the environment dialog and editors, and a special-settings file picked to read.
TEST_F(SettingsFileTest, EveryReaderPassesAFifoBy) {
    fs::create_directories(configHome.path() / "Quorvane");
    testing::GuardedFifo fifo(settingsFile);
    ConversionSettings record;
    RecordFields fields(record);
    // Each reader must treat the FIFO as unreadable and fall back. The load gives Unreadable with
    // first-start values, the position reads as 0 and the environment as empty.
    EXPECT_EQ(LoadSettings(fields).state, ProfileFileState::Unreadable);
    EXPECT_EQ(record, FirstStartSettings());
    EXPECT_EQ(ReadWindowPosition().Left, 0);
    EXPECT_EQ(ReadEnvironmentSettings().TextEdit, "");
    EXPECT_EQ(ReadSpecialSettings(fields, settingsFile), ProfileFileState::Unreadable);
    EXPECT_EQ(record, FirstStartSettings());
    EXPECT_EQ(SaveSettings(fields).error, EINVAL) << "nothing is written over it";
    EXPECT_EQ(WriteSpecialSettings(fields, settingsFile).error, EINVAL);
    // Both writers must fail with EINVAL and leave the FIFO in place rather than replace it with a
    // regular file.
    EXPECT_TRUE(fs::is_fifo(settingsFile));
    EXPECT_FALSE(fifo.Rescued()) << "a reader waited on the FIFO";
}

// Bytes that are not valid code page 932 read as U+FFFD. A save keeps an entry's original bytes
// while its value stays at the same key. Once the value moves to another key it is written from
// the decoded text, so the damage shows as &#65533;.
TEST_F(SettingsFileTest, DamagedBytesReadVisiblyAndAreKeptUntilChanged) {
    fs::create_directories(configHome.path() / "Quorvane");
    WriteBytes(settingsFile, "[TextFile]\r\nFileSepText=<HR \x80>\r\n[Convert]\r\nSeting=1\r\n"
                             "Count=1\r\nList1-1=\xFD\r\nList2-1=x\r\n");
    std::string before = ReadBytes(settingsFile);
    ConversionSettings loaded = Load();
    EXPECT_EQ(loaded.FileSepText, "<HR \uFFFD>");

    Save(loaded);
    ProfileDocument file(ReadBytes(settingsFile));
    EXPECT_EQ(file.Find("TextFile", "FileSepText"), "<HR \x80>") << "unchanged, so kept";
    EXPECT_EQ(file.Find("Convert", "List1-1"), "\xFD");

    // Putting a new entry first moves the damaged one from List1-1 to List1-2.
    loaded.List1 = {"new", loaded.List1[0]};
    loaded.List2 = {"y", "x"};
    Save(loaded);
    file = ProfileDocument(ReadBytes(settingsFile));
    EXPECT_EQ(file.Find("Convert", "List1-2"), "&#65533;") << "moved, so written as read";
    // &#65533; decodes to U+FFFD, so the loaded list equals what was saved.
    EXPECT_EQ(Load().List1, loaded.List1);
}

TEST_F(SettingsFileTest, AFailedSaveReturnsFalseAndWritesNothing) {
    // The profile folder cannot be made where a plain file stands.
    WriteBytes((configHome.path() / "Quorvane").string(), "not a folder");
    RecordingFields window;
    window.record = FirstStartSettings();
    // The save must fail before anything is written: the plain file at the folder's path keeps its
    // bytes.
    EXPECT_FALSE(SaveSettings(window));
    EXPECT_EQ(ReadBytes((configHome.path() / "Quorvane").string()), "not a folder");
}

// Environment settings live in the Settings section next to the window position. With no file they
// read as empty paths and cleared switches, and writing them sets every environment key while
// leaving Left as the last save wrote it.
TEST_F(SettingsFileTest, EnvironmentSettingsAreReadAndWrittenWhole) {
    EnvironmentSettings missing = ReadEnvironmentSettings();
    EXPECT_EQ(missing.TextEdit, "");
    EXPECT_EQ(missing.HTMLEdit, "");
    EXPECT_FALSE(missing.AutoHTML || missing.HeadCheck || missing.FutCheck);

    Save(FirstStartSettings(), {15, 15});
    EnvironmentSettings written;
    // A path of more than 300 bytes that ends in Japanese shows that nothing is cut at a fixed
    // length or lost in code page 932.
    written.TextEdit = "/opt/" + std::string(300, 'e') + "/エディタ";
    written.HTMLEdit = "";
    written.AutoHTML = true;
    written.FutCheck = true;
    ASSERT_TRUE(WriteEnvironmentSettings(written));

    EnvironmentSettings read = ReadEnvironmentSettings();
    EXPECT_EQ(read.TextEdit, written.TextEdit);
    EXPECT_EQ(read.HTMLEdit, "");
    EXPECT_TRUE(read.AutoHTML);
    EXPECT_FALSE(read.HeadCheck);
    EXPECT_TRUE(read.FutCheck);
    ProfileDocument file(ReadBytes(settingsFile));
    EXPECT_EQ(file.Find("Settings", "HeadCheck"), "0") << "every key is written";
    EXPECT_EQ(file.Find("Settings", "Left"), "15");

    // A switch other than 1 shows the box cleared.
    SetEnvironment("2", "1.4");
    read = ReadEnvironmentSettings();
    EXPECT_FALSE(read.HeadCheck);
    // A switch reads as ticked only when its value rounds to 1 as a check value: 1.4 rounds to 1,
    // so FutCheck is ticked, while 2 stays 2 and HeadCheck is cleared.
    EXPECT_TRUE(read.FutCheck);
}

} // namespace
} // namespace quorvane::settings
