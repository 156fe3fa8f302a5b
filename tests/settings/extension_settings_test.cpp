/*
 * Tests how the [Extension] section of the settings file loads into a conversion record and saves
 * back out of it. A load goes through RecordingFields. Loaded then reads the record it filled and
 * scans its call log to check that every index handed to a drop-down lies inside that field's
 * choices. A save goes through RecordFields into a ProfileDocument. Its bytes are compared with
 * the first-exit fixture: everything before [Extension] must stay byte for byte, and the section
 * must come last. A file saved before the mail keys existed must gain those keys at the end of its
 * section.
 */
#include "settings/extension_settings.h"

#include "settings/defaults.h"
#include "settings/record_fields.h"
#include "settings/settings_file.h"
#include "tests/settings/recording_fields.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::settings {
namespace {

using engine::ConversionSettings;
using engine::IndexOrderKind;
using engine::InputEncoding;
using engine::PageEncoding;
using engine::PageFormKind;
using Lines = std::vector<std::string>;

// Puts CR LF after every line, the last one included, so the bytes have the same line ends a save
// writes.
ProfileDocument Document(const Lines& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return ProfileDocument(bytes);
}

// The record a load fills. The store must hand over only indexes that name a choice: a
// window's drop-down would show nothing for another.
ConversionSettings Loaded(const ProfileDocument& document) {
    RecordingFields window;
    LoadSettings(window, document);
    // Only these four fields are checked, because only they are passed as choice indexes; checkbox
    // and text fields get no range check here.
    for (ChoiceField field : {ChoiceField::InputCode, ChoiceField::PageCode, ChoiceField::PageForm,
                              ChoiceField::IndexOrder}) {
        // The prefix is "SetChoice ", then the field's name, then "="; the rest of a matching call
        // line is the index that was passed.
        const std::string call = "SetChoice " + std::string(FieldName(field)) + "=";
        for (const std::string& made : window.calls) {
            if (!made.starts_with(call))
                continue;
            // std::stoi throws if the rest does not begin with a number, so a malformed call line
            // fails the test instead of being passed over.
            int index = std::stoi(made.substr(call.size()));
            // The valid range is 0 up to ChoiceCount(field) - 1.
            EXPECT_TRUE(index >= 0 && index < ChoiceCount(field)) << made;
        }
    }
    return window.record;
}

// The eight extension fields of a record, the rest as a first start has them.
ConversionSettings WithExtension(InputEncoding input, PageEncoding page, bool charsetMeta,
                                 bool mail, bool nav, bool links, PageFormKind form, bool threads) {
    // Starting from the first-start record keeps every field outside these eight at its default,
    // so a case differs from kDefaults only where its arguments say so.
    ConversionSettings s = FirstStartSettings();
    s.InputCode = input;
    s.PageCode = page;
    s.CharsetMeta = charsetMeta;
    s.MailMode = mail;
    s.NavLinks = nav;
    s.TextLinks = links;
    s.PageForm = form;
    s.ThreadIndex = threads;
    return s;
}

// The mail and search fields of a record, the rest as `base` has them.
ConversionSettings WithMail(ConversionSettings base, std::string headers, IndexOrderKind order,
                            bool attachments, bool hideAddresses, bool search) {
    base.MailHeaders = std::move(headers);
    base.IndexOrder = order;
    base.SaveAttachments = attachments;
    base.HideAddresses = hideAddresses;
    base.SearchIndex = search;
    return base;
}

// kDefaults is what a load gives when there is no [Extension] section. kEverythingOn puts each
// drop-down at its last choice (InputCode 5, PageCode 1, PageForm 1, IndexOrder 2) and ticks every
// box.
const ConversionSettings kDefaults = FirstStartSettings();
const ConversionSettings kEverythingOn =
    WithMail(WithExtension(InputEncoding::Utf16, PageEncoding::Utf8, true, true, true, true,
                           PageFormKind::Html5, true),
             "Subject,From", IndexOrderKind::DateDescending, true, true, true);

// An index that names no choice reads as the field's default. A check value other than exactly 1
// clears the box, and this holds even for SaveAttachments, whose default is ticked. A MailHeaders
// key that is present but empty is kept as empty text; it does not fall back to the default list.
TEST(ExtensionSettings, ReadFromTheSectionWithDefaultsForWhatIsMissingOrDamaged) {
    const struct {
        const char* why;
        Lines section; // the lines after "[Extension]"; none: no section at all
        ConversionSettings expected;
    } cases[] = {
        {"no section: the defaults", {}, kDefaults},
        {"every key at its last choice or ticked",
         {"InputCode=5", "PageCode=1", "CharsetMeta=1", "MailMode=1", "NavLinks=1", "TextLinks=1",
          "PageForm=1", "ThreadIndex=1", "MailHeaders=Subject,From", "IndexOrder=2",
          "SaveAttachments=1", "HideAddresses=1", "SearchIndex=1"},
         kEverythingOn},
        {"the mail keys as a user sets them",
         {"MailHeaders= from , date ", "IndexOrder=1", "SaveAttachments=0"},
         WithMail(kDefaults, " from , date ", IndexOrderKind::Date, false, false, false)},
        {"an empty header list is kept, not taken for a missing key",
         {"MailHeaders="},
         WithMail(kDefaults, "", IndexOrderKind::Archive, true, false, false)},
        {"an attachments value other than 1 clears the box; an index order past the last "
         "choice is archive order",
         {"SaveAttachments=yes", "IndexOrder=3", "HideAddresses=2", "SearchIndex=-1"},
         WithMail(kDefaults, "From,To,Cc,Date,Subject", IndexOrderKind::Archive, false, false,
                  false)},
        {"each drop-down index names its choice",
         {"InputCode=3", "PageCode=0", "PageForm=0"},
         WithExtension(InputEncoding::Iso2022Jp, PageEncoding::ShiftJis, false, false, false, false,
                       PageFormKind::Classic, false)},
        {"a missing key keeps its default beside the keys that are there",
         {"InputCode=2", "MailMode=1"},
         WithExtension(InputEncoding::EucJp, PageEncoding::ShiftJis, false, true, false, false,
                       PageFormKind::Classic, false)},
        {"indexes past the last choice read as the default",
         {"InputCode=6", "PageCode=2", "PageForm=70000"},
         kDefaults},
        {"negative indexes read as the default", {"InputCode=-1", "PageCode=-0.5"}, kDefaults},
        {"a fraction or a name is no index",
         {"InputCode=1.5", "PageCode=utf-8", "PageForm=html5"},
         kDefaults},
        {"the number a value begins with counts, as everywhere in the file",
         {"InputCode=4 (UTF-8)", "PageCode=1.0"},
         WithExtension(InputEncoding::Utf8, PageEncoding::Utf8, false, false, false, false,
                       PageFormKind::Classic, false)},
        {"check values other than 1 leave the box clear",
         {"CharsetMeta=2", "MailMode=yes", "NavLinks=", "TextLinks=-1", "ThreadIndex=0"},
         kDefaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The two [TextFile] keys carry the values a first start already has, so outside the
        // extension fields the loaded record stays equal to kDefaults.
        Lines file = {"[TextFile]", "FileAddCheck=1", "FileSepText=<HR SIZE=8>"};
        // An empty row writes no header at all, which covers a file without the section.
        if (!c.section.empty()) {
            file.push_back("[Extension]");
            file.insert(file.end(), c.section.begin(), c.section.end());
        }
        // Loaded also range-checks the drop-down indexes the load passed, so a row can fail on the
        // call log as well as on the record.
        EXPECT_EQ(Loaded(Document(file)), c.expected);
    }
}

TEST(ExtensionSettings, WrittenLastLeavingTheOtherSectionsByteForByte) {
    // What an exit wrote before the section existed: the first-exit file up to it.
    const std::string fixture =
        testing::ReadBytes(std::string(QUORVANE_SETTINGS_TEST_DATA) + "/first-exit-Quorvane.INI");
    // Cutting at "[Extension]" gives what an exit wrote before the section existed. The ASSERT
    // makes sure the cut ends on the ChildFileName line, so it cannot be off by a line if the
    // fixture changes.
    const std::string before = fixture.substr(0, fixture.find("[Extension]"));
    ASSERT_TRUE(before.ends_with("ChildFileName=Chil\r\n"));

    const struct {
        const char* why;
        ConversionSettings saved;
        const char* section;
    } cases[] = {
        {"the defaults", kDefaults,
         "[Extension]\r\nInputCode=0\r\nPageCode=0\r\nCharsetMeta=0\r\nMailMode=0\r\n"
         "NavLinks=0\r\nTextLinks=0\r\nPageForm=0\r\nThreadIndex=0\r\n"
         "MailHeaders=From,To,Cc,Date,Subject\r\nIndexOrder=0\r\nSaveAttachments=1\r\n"
         "HideAddresses=0\r\nSearchIndex=0\r\n"},
        {"everything chosen", kEverythingOn,
         "[Extension]\r\nInputCode=5\r\nPageCode=1\r\nCharsetMeta=1\r\nMailMode=1\r\n"
         "NavLinks=1\r\nTextLinks=1\r\nPageForm=1\r\nThreadIndex=1\r\n"
         "MailHeaders=Subject,From\r\nIndexOrder=2\r\nSaveAttachments=1\r\n"
         "HideAddresses=1\r\nSearchIndex=1\r\n"},
        {"a mixture",
         WithMail(WithExtension(InputEncoding::Cp932, PageEncoding::ShiftJis, true, false, true,
                                false, PageFormKind::Html5, false),
                  "", IndexOrderKind::Date, false, false, true),
         "[Extension]\r\nInputCode=1\r\nPageCode=0\r\nCharsetMeta=1\r\nMailMode=0\r\n"
         "NavLinks=1\r\nTextLinks=0\r\nPageForm=1\r\nThreadIndex=0\r\n"
         "MailHeaders=\r\nIndexOrder=1\r\nSaveAttachments=0\r\nHideAddresses=0\r\n"
         "SearchIndex=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The save reads from a local copy, and c.saved stays untouched so the reloaded record can
        // be compared against it.
        ConversionSettings record = c.saved;
        RecordFields fields(record);
        // Starting from an empty document, the save must write every section itself, which gives
        // the whole fixture prefix followed by the section.
        ProfileDocument fresh;
        SaveSettings(fields, fresh);
        EXPECT_EQ(fresh.Bytes(), before + c.section);
        // Reloading the saved bytes must give back the same record, so each field survives its
        // written form.
        EXPECT_EQ(Loaded(fresh), c.saved);

        // A file that an exit wrote before the section existed gains it at its end.
        ProfileDocument old(before);
        // Saving over the old bytes must leave them unchanged and only append the new section
        // after them.
        SaveSettings(fields, old);
        EXPECT_EQ(old.Bytes(), before + c.section);
    }
}

// A file saved before the mail and search keys existed keeps every line it had, in place;
// the new keys follow the section's old ones.
TEST(ExtensionSettings, LaterKeysJoinAnOlderSectionAtItsEnd) {
    const std::string fixture =
        testing::ReadBytes(std::string(QUORVANE_SETTINGS_TEST_DATA) + "/first-exit-Quorvane.INI");
    // Cutting at "MailHeaders=" leaves an [Extension] section that holds only the eight older
    // keys, ending with ThreadIndex.
    const std::string older = fixture.substr(0, fixture.find("MailHeaders="));
    ASSERT_TRUE(older.ends_with("ThreadIndex=0\r\n"));
    ProfileDocument document(older);
    // The missing mail and search keys load as their defaults, so the whole record equals
    // kDefaults.
    ConversionSettings record = Loaded(document);
    EXPECT_EQ(record, kDefaults);
    RecordFields fields(record);
    SaveSettings(fields, document);
    // Matching the full fixture shows that only the five newer keys were added, in the fixture's
    // order and after the old ones, and that nothing earlier moved.
    EXPECT_EQ(document.Bytes(), fixture);
}

} // namespace
} // namespace quorvane::settings
