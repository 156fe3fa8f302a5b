/*
 * Tests the profile read and write calls on files in a temporary folder. Reads match section and
 * key names in any letter case, but compare double-byte code page 932 characters as whole units.
 * When names repeat, the first section or key wins, and a value is cut to size - 1 bytes without
 * splitting a character. Writes change only their own line, keep the file's line ends and refuse
 * text that could not be read back as written. Bare file names go to the folder that
 * ScopedConfigHome sets.
 */
#include "settings/profile_file.h"

#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorvane::settings {
namespace {

using testing::ReadBytes;
using testing::ScopedConfigHome;
using testing::TempFolder;
using testing::WriteBytes;

// "件" in code page 932 is 0x8C 0x8F; "ぁ" is 0x82 0x9F, whose trail byte lies in the lead-byte
// range; "ア" is 0x83 0x41 and "ヂ" is 0x83 0x61, whose trail bytes differ only as "A" and "a".
constexpr std::string_view kKen = "\x8C\x8F";
constexpr std::string_view kSmallA = "\x82\x9F";
constexpr std::string_view kKatakanaA = "\x83\x41";
constexpr std::string_view kKatakanaDi = "\x83\x61";

// Joins the pieces in order; building a string this way keeps a following letter such as "c" from
// being read as part of a \x escape.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

class ProfileOperationsTest : public ::testing::Test {
protected:
    ScopedConfigHome configHome;
    TempFolder folder;
    std::string file = folder / "test.ini";
};

// Letter case is folded only for single-byte characters, so ア and ヂ must not match even though
// their trail bytes differ the way "A" and "a" do.
TEST_F(ProfileOperationsTest, ReadFindsTheValueOrTheDefault) {
    const struct {
        const char* why;
        std::optional<std::string> content; // nothing: no file at all
        std::string section;
        std::string key;
        std::string defaultValue;
        // The buffer size counts room for a terminator. With size 4, "abcdef" gives "abc", and
        // "ab" followed by 件 gives "ab", because keeping 0x8C would split 件.
        std::size_t size;
        std::string expected;
    } cases[] = {
        {"names match in other letter cases", "[settings]\r\nleft=5\r\n", "Settings", "LEFT", "0",
         80, "5"},
        {"\"z\" matches in either case, like every other letter", "[ZONE]\r\nBASESIZE=3\r\n",
         "zone", "BaseSize", "", 80, "3"},
        {"\"Z\" matches in either case", "[zone]\r\nbasesize=3\r\n", "ZONE", "BASESIZE", "", 80,
         "3"},
        {"the value runs from the first \"=\"", "[T]\r\nFileSepText=<HR SIZE=8>\r\n", "T",
         "FileSepText", "", 256, "<HR SIZE=8>"},
        {"blanks in the value are kept", "[T]\r\nk= a b  \r\n", "T", "k", "", 256, " a b  "},
        {"the key is not trimmed", "[T]\r\nk =v\r\n", "T", "k", "dflt", 256, "dflt"},
        {"an empty value is not the default", "[T]\r\nk=\r\n", "T", "k", "dflt", 256, ""},
        {"a missing key gives the default", "[T]\r\nj=1\r\n", "T", "k", "dflt", 256, "dflt"},
        {"a missing section gives the default", "[U]\r\nk=1\r\n", "T", "k", "dflt", 256, "dflt"},
        {"a missing file gives the default", std::nullopt, "T", "k", "dflt", 256, "dflt"},
        {"a long value is cut to size - 1 bytes", "[T]\r\nk=abcdef\r\n", "T", "k", "", 4, "abc"},
        {"a long default is cut as well", "", "T", "k", "abcdef", 4, "abc"},
        {"size 1 leaves room for nothing", "[T]\r\nk=abc\r\n", "T", "k", "", 1, ""},
        {"a cut inside a double-byte character drops its lead byte",
         Cat({"[T]\r\nk=ab", kKen, "\r\n"}), "T", "k", "", 4, "ab"},
        {"a double-byte character that fits is kept whole", Cat({"[T]\r\nk=ab", kKen, "c\r\n"}),
         "T", "k", "", 5, Cat({"ab", kKen})},
        {"a trail byte in the lead-byte range is not taken for a lead byte",
         Cat({"[T]\r\nk=", kSmallA, "a\r\n"}), "T", "k", "", 3, std::string(kSmallA)},
        {"LF line ends read the same", "[T]\nk=v\n", "T", "k", "", 256, "v"},
        {"CR line ends read the same", "[T]\rj=1\rk=v\r", "T", "k", "", 256, "v"},
        {"a lone CR ends a line among CR LF lines", "[T]\r\nj=1\rk=v\r\n", "T", "k", "", 256, "v"},
        {"a last line without a line end is read", "[T]\r\nk=v", "T", "k", "", 256, "v"},
        {"the first of two sections of one name counts", "[T]\r\nk=1\r\n[t]\r\nk=2\r\nj=3\r\n",
         "T", "j", "dflt", 256, "dflt"},
        {"the first of two keys of one name counts", "[T]\r\nk=1\r\nK=2\r\n", "T", "k", "", 256,
         "1"},
        {"entries before the first section belong to none", "k=stray\r\n[T]\r\nj=1\r\n", "T",
         "k", "dflt", 256, "dflt"},
        {"a section ends at the next header", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", "dflt", 256,
         "dflt"},
        {"lines without \"=\" are passed over", "[T]\r\n; k\r\nk\r\nk=v\r\n", "T", "k", "", 256,
         "v"},
        {"a section name runs to the first \"]\"", "[T]x]\r\nk=v\r\n", "T", "k", "", 256, "v"},
        {"double-byte key characters are compared whole",
         Cat({"[T]\r\n", kKatakanaA, "=1\r\n"}), "T", std::string(kKatakanaDi), "dflt", 256,
         "dflt"},
        {"a double-byte key matches itself", Cat({"[T]\r\n", kKatakanaA, "=1\r\n"}), "T",
         std::string(kKatakanaA), "dflt", 256, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row starts with the file removed, so a missing file is really missing and no
        // content carries over between rows.
        std::filesystem::remove(file);
        if (c.content)
            WriteBytes(file, *c.content);
        // In the ぁ row with size 3, two bytes fit and ぁ is kept whole; had 0x9F been taken for a
        // lead byte, "a" would have looked like its trail and been cut.
        EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, c.defaultValue, c.size, file),
                  c.expected);
    }
}

TEST_F(ProfileOperationsTest, WriteChangesOnlyItsOwnLine) {
    const struct {
        const char* why;
        std::optional<std::string> before; // nothing: no file yet
        std::string section;
        std::string key;
        std::string value;
        // Added lines use the file's own line ends; a file with no line ends at all gets CR LF.
        std::string after;
    } cases[] = {
        {"an existing entry is replaced in place",
         "[A]\r\nx=1\r\nk=old\r\ny=2\r\n[B]\r\nk=b\r\n", "A", "k", "new",
         "[A]\r\nx=1\r\nk=new\r\ny=2\r\n[B]\r\nk=b\r\n"},
        {"the stored key keeps its spelling", "[a]\r\nKEY=1\r\n", "A", "key", "2",
         "[a]\r\nKEY=2\r\n"},
        {"a new key goes to the end of its section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "A", "k",
         "v", "[A]\r\nx=1\r\nk=v\r\n[B]\r\ny=2\r\n"},
        {"a new key goes before the blank lines that end its section",
         "[A]\r\nx=1\r\n\r\n[B]\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\n"},
        {"a new section goes to the end of the file", "[A]\r\nx=1\r\n", "B", "k", "v",
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"a last line without a line end gets one first", "[A]\r\nx=1", "A", "k", "v",
         "[A]\r\nx=1\r\nk=v\r\n"},
        {"a CR that ended the file becomes a full line end", "[A]\r\nx=1\r", "B", "k", "v",
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"the empty text leaves an empty entry", "[A]\r\nk=old\r\n", "A", "k", "",
         "[A]\r\nk=\r\n"},
        {"an LF file gets LF lines", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        {"a CR file gets CR lines", "[A]\rx=1\r[B]\ry=2\r", "A", "k", "v",
         "[A]\rx=1\rk=v\r[B]\ry=2\r"},
        {"comments, blank lines and stray entries are kept",
         "; top\r\nstray=1\r\n\r\n[A]\r\n; note\r\nx=1\r\n\r\n", "A", "x", "2",
         "; top\r\nstray=1\r\n\r\n[A]\r\n; note\r\nx=2\r\n\r\n"},
        {"the first of two sections of one name is written",
         "[A]\r\nx=1\r\n[A]\r\ny=2\r\n", "a", "y", "3", "[A]\r\nx=1\r\ny=3\r\n[A]\r\ny=2\r\n"},
        {"a missing file is created", std::nullopt, "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"the value is stored byte for byte", "", "T", "k", Cat({" ", kKen, "=x "}),
         Cat({"[T]\r\nk= ", kKen, "=x \r\n"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(file);
        if (c.before)
            WriteBytes(file, *c.before);
        // Each row must succeed and then read back its own value, which ties the written form to
        // the read rules.
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, file));
        EXPECT_EQ(ReadBytes(file), c.after);
        EXPECT_EQ(GetPrivateProfileStringA(c.section, c.key, "dflt", 256, file), c.value);
    }
}

TEST_F(ProfileOperationsTest, WriteRefusesWhatCouldNotBeReadBack) {
    const std::string before = "[A]\r\nx=1\r\n";
    const struct {
        const char* why;
        std::string section;
        std::string key;
        std::string value;
    } cases[] = {
        {"a line break in the value would start a new line", "A", "k", "a\r\nb=c"},
        {"a lone LF in the value", "A", "k", "a\nb"},
        {"a key holding \"=\" would read as another key", "A", "k=j", "v"},
        {"a key beginning with \"[\" would read as a section", "A", "[k", "v"},
        {"an empty key", "A", "", "v"},
        {"a section name holding \"]\" would read cut", "A]B", "k", "v"},
        {"an empty section name", "", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The file is rewritten before each row, so a write that slips through in one row cannot
        // be hidden by the next.
        WriteBytes(file, before);
        // The bytes are unchanged, so a refusal happens before anything reaches the disk.
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, file));
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(ProfileOperationsTest, WriteCreatesTheFolderOfTheFile) {
    std::string nested = folder / "a/b/special.ini";
    // The missing folders a and b are created on the way.
    ASSERT_TRUE(WritePrivateProfileStringA("Option", "Seting", "1", nested));
    EXPECT_EQ(ReadBytes(nested), "[Option]\r\nSeting=1\r\n");
}

TEST_F(ProfileOperationsTest, BareNamesLieInTheProfileFolderNotTheWorkingFolder) {
    {
        // The working folder is the test folder, so a file there would mean the bare name was
        // resolved against it.
        testing::ScopedWorkingFolder working(folder.path());
        ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Left", "15", "Quorvane.INI"));
        // The read uses other letter cases and still finds the entry just written.
        EXPECT_EQ(GetPrivateProfileStringA("settings", "left", "0", 80, "Quorvane.INI"), "15");
    }

    // Nothing appears in the working folder; the file lies in the Quorvane folder under the config
    // home.
    EXPECT_FALSE(std::filesystem::exists(folder / "Quorvane.INI"));
    EXPECT_EQ(ReadBytes((configHome.path() / "Quorvane" / "Quorvane.INI").string()),
              "[Settings]\r\nLeft=15\r\n");
}

} // namespace
} // namespace quorvane::settings
