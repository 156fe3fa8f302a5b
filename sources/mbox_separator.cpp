/*
 * Recognises mbox separator lines by their shape. After "From ", the first 256 bytes are split
 * into up to eight blank-separated tokens. A weekday must be the first or second token, and the
 * five tokens after it must between them hold a month name, a day of one or two digits, a time and
 * a four-digit year, in any order.
 */
#include "sources/mbox_separator.h"

#include <array>
#include <cstddef>
#include <strings.h>

namespace quorvane::sources {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"Mon", "Tue", "Wed", "Thu",
                                                    "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view token) {
    for (char c : token)
        if (!IsDigit(c))
            return false;
    return !token.empty();
}

template <std::size_t N>
bool IsName(std::string_view token, const std::array<std::string_view, N>& names) {
    // A trailing comma is dropped so "Thu," counts; names compare on their three letters, ignoring
    // case.
    if (!token.empty() && token.back() == ',')
        token.remove_suffix(1);
    if (token.size() != 3)
        return false;
    for (std::string_view name : names)
        if (strncasecmp(token.data(), name.data(), 3) == 0)
            return true;
    return false;
}

// "15:21", "15:21:01", "9:05".
bool IsTime(std::string_view token) {
    // Hours of one or two digits, minutes of two, and optionally seconds of two: "123:00", "9:5"
    // and "15:21:1" all fail.
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2)
        return false;
    std::string_view rest = token.substr(colon + 1);
    if (rest.size() < 2 || !IsDigit(rest[0]) || !IsDigit(rest[1]))
        return false;
    rest.remove_prefix(2);
    if (!rest.empty() && (rest.size() != 3 || rest[0] != ':' || !AllDigits(rest.substr(1))))
        return false;
    return AllDigits(token.substr(0, colon));
}

// Splits `text` at blanks, giving at most `N` tokens.
template <std::size_t N>
std::size_t Tokens(std::string_view text, std::array<std::string_view, N>& tokens) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (count < N) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        tokens[count++] = text.substr(start, i - start);
    }
    return count;
}

} // namespace

bool IsMboxSeparator(std::string_view line) {
    constexpr std::string_view kFrom = "From ";
    if (line.substr(0, kFrom.size()) != kFrom)
        return false;
    std::array<std::string_view, 8> tokens;
    const std::size_t count = Tokens(line.substr(kFrom.size(), 256), tokens);
    // The sender may be missing; the date starts with its weekday either way.
    std::size_t first = count > 0 && IsName(tokens[0], kWeekdays) ? 0 : 1;
    if (first >= count || !IsName(tokens[first], kWeekdays))
        return false;
    bool month = false;
    bool day = false;
    bool time = false;
    bool year = false;
    // A window of five tokens after the weekday lets a zone such as +0900 stand among them; for
    // "Thu, 18 Mar 2010 15:21:01 +0900" the day, month, year and time all fall inside it.
    for (std::size_t i = first + 1; i < count && i <= first + 5; ++i) {
        const std::string_view token = tokens[i];
        if (IsName(token, kMonths))
            month = true;
        else if (AllDigits(token) && token.size() <= 2)
            day = true;
        else if (AllDigits(token) && token.size() == 4)
            year = true;
        else if (IsTime(token))
            time = true;
    }
    return month && day && time && year;
}

} // namespace quorvane::sources
