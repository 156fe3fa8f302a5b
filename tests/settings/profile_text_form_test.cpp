/*
 * Tests that DetectProfileTextForm tells apart code page 932, UTF-8 with a byte order mark, and
 * UTF-16 of either byte order with or without a mark, and that ProfileBytesAsCp932 turns each form
 * into code page 932 bytes. Characters with no code page 932 form become numeric character
 * references, and invalid sequences become &#65533;.
 */
#include "settings/profile_text_form.h"

#include "engine/texts/cp932.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

namespace quorvane::settings {
namespace {

using testing::Utf16Bytes;

TEST(ProfileTextForm, ReadsEachFormAsTheTextItHolds) {
    // The byte order marks of UTF-8, UTF-16 little-endian and UTF-16 big-endian.
    const std::string bom8 = "\xEF\xBB\xBF";
    const std::string le = "\xFF\xFE";
    const std::string be = "\xFE\xFF";
    const struct {
        const char* why;
        std::string bytes;
        ProfileTextForm form;
        std::string text; // UTF-8 here; expected as code page 932
    } cases[] = {
        {"code page 932 stays byte for byte", engine::EncodeCp932("[A]\r\nk=件\r\n"),
         ProfileTextForm::Cp932, "[A]\r\nk=件\r\n"},
        {"an empty file", "", ProfileTextForm::Cp932, ""},
        {"UTF-8 with a byte order mark", bom8 + "[A]\r\nk=件☃\r\n", ProfileTextForm::Utf8WithBom,
         "[A]\r\nk=件&#9731;\r\n"},
        {"invalid bytes after a UTF-8 byte order mark show as replaced", bom8 + "k=\x8C\x8F",
         ProfileTextForm::Utf8WithBom, "k=&#65533;&#65533;"},
        {"UTF-16 little-endian with its mark", le + Utf16Bytes(u"[A]\r\nk=件\r\n"),
         ProfileTextForm::Utf16, "[A]\r\nk=件\r\n"},
        {"UTF-16 big-endian with its mark", be + Utf16Bytes(u"[A]\nk=件\n", true),
         ProfileTextForm::Utf16, "[A]\nk=件\n"},
        {"UTF-16 little-endian without a mark", Utf16Bytes(u"[A]\r\nk=v"), ProfileTextForm::Utf16,
         "[A]\r\nk=v"},
        {"UTF-16 big-endian without a mark", Utf16Bytes(u"[A]\r\nk=v", true),
         ProfileTextForm::Utf16, "[A]\r\nk=v"},
        {"a character beyond the basic plane, as a surrogate pair", le + Utf16Bytes(u"k=😀"),
         ProfileTextForm::Utf16, "k=&#128512;"},
        {"an unpaired surrogate and an odd last byte show as replaced",
         le + Utf16Bytes(u"k=\xD800x") + "!", ProfileTextForm::Utf16, "k=&#65533;x&#65533;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An empty file counts as code page 932, and UTF-16 is still recognised when it has no
        // mark.
        EXPECT_EQ(DetectProfileTextForm(c.bytes), c.form);
        // The expected text is written in UTF-8 and encoded here, so each case can show its
        // characters as they read.
        EXPECT_EQ(ProfileBytesAsCp932(c.bytes, c.form), engine::EncodeCp932(c.text));
    }
}

} // namespace
} // namespace quorvane::settings
