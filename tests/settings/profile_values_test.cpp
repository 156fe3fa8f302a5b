/*
 * Pins down how profile values and numbers convert: how much of a value counts as its number, how
 * a tick box value rounds and is limited to 16 bits, how numbers are written back, and how a value
 * read into a blank-filled buffer is trimmed. FormatProfileNumber is also checked against
 * ProfileNumber, so that every written number reads back as the same number.
 */
#include "settings/profile_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvane::settings {
namespace {

using namespace std::string_literals;

// The number is the longest prefix made of an optional sign, digits and at most one point that
// follows a digit. A value that does not start that way, or that is too large for a double, gives
// 0.
TEST(ProfileNumber, IsTheNumberTheValueBeginsWith) {
    const struct {
        const char* why;
        std::string value;
        double expected;
    } cases[] = {
        {"digits", "1050", 1050},
        {"a minus sign", "-15", -15},
        {"a plus sign", "+3", 3},
        {"a fraction", "1.5", 1.5},
        {"a point without fraction digits", "2.", 2},
        {"text after the number is ignored", "12abc", 12},
        {"a second point ends the number", "1.2.3", 1.2},
        {"no exponent", "1e3", 1},
        {"no blanks skipped", " 1", 0},
        {"a sign alone is no number", "-", 0},
        {"a fraction without leading digit is no number", ".5", 0},
        {"text is no number", "abc", 0},
        {"the empty value", "", 0},
        {"the parse stops at a NUL", "7\0" "9"s, 7},
        {"minus zero reads as zero", "-0", 0},
        {"a number beyond a double reads as 0", std::string(400, '9'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ProfileNumber(c.value), c.expected);
    }
    // EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit is checked separately: "-0" must give
    // positive zero.
    EXPECT_FALSE(std::signbit(ProfileNumber("-0")));
}

// The number is first rounded half to even and must then fit a signed 16-bit integer, or the value
// is 0. For example, 32767.5 rounds to 32768, which lies outside the range, so it reads as 0 and
// not as 32767.
TEST(ProfileCheckValue, RoundsHalvesToEvenAndHoldsSixteenBits) {
    const struct {
        const char* why;
        const char* value;
        int expected;
    } cases[] = {
        {"ticked", "1", 1},
        {"cleared", "0", 0},
        {"missing or empty", "", 0},
        {"not a number", "yes", 0},
        {"a half rounds down to even", "0.5", 0},
        {"a half rounds up to even", "1.5", 2},
        {"another half to even", "2.5", 2},
        {"a negative half to even", "-1.5", -2},
        {"below a half rounds down", "1.49", 1},
        {"the largest 16-bit number", "32767", 32767},
        {"the smallest 16-bit number", "-32768", -32768},
        {"rounding past the range", "32767.5", 0},
        {"beyond the range reads as 0", "40000", 0},
        {"far below the range reads as 0", "-99999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ProfileCheckValue(c.value), c.expected);
    }
}

TEST(FormatProfileNumber, WritesPlainDecimals) {
    const struct {
        const char* why;
        double number;
        const char* expected;
    } cases[] = {
        {"zero", 0, "0"},
        {"minus zero", -0.0, "0"},
        {"a whole number", 1050, "1050"},
        {"a negative position", -15, "-15"},
        {"a fraction", 1.5, "1.5"},
        {"a large whole number has no exponent", 1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormatProfileNumber(c.number), c.expected);
        // ProfileNumber reads no exponent ("1e3" gives 1). FormatProfileNumber must therefore
        // write plain digits, as the 1e20 case shows, for the number to read back unchanged.
        EXPECT_EQ(ProfileNumber(FormatProfileNumber(c.number)), c.number + 0.0);
    }
}

// Trailing blanks go first, then a single NUL if it is now last, and nothing before that is
// searched. For example, "ab\0c \0 " loses its final blank and then its final NUL, and keeps the
// embedded NUL and the blank before it.
TEST(TrimProfileBuffer, GivesTheValueThatWasReadIntoABlankFilledBuffer) {
    const struct {
        const char* why;
        std::string buffer;
        std::string expected;
    } cases[] = {
        {"the blanks behind the NUL go", "abc\0     "s, "abc"},
        {"the value's own trailing blanks stay", "abc  \0   "s, "abc  "},
        {"a value that filled the buffer", "abc\0"s, "abc"},
        {"no NUL: only the blanks go", "abc   ", "abc"},
        {"an earlier NUL is not searched for", "ab\0c \0 "s, "ab\0c "s},
        {"only one NUL goes", "ab\0\0 "s, "ab\0"s},
        {"an empty value", "\0    "s, ""},
        {"all blanks", "    ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TrimProfileBuffer(c.buffer), c.expected);
    }
}

} // namespace
} // namespace quorvane::settings
