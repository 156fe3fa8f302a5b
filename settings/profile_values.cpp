/*
 * Reads and writes the value forms of profile entries directly on code page 932 bytes.
 * ProfileCheckValue rounds what ProfileNumber parses, and FormatProfileNumber writes numbers in a
 * form that ProfileNumber reads back.
 */
#include "settings/profile_values.h"

#include "settings/profile_document.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quorvane::settings {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string TrimProfileBuffer(std::string_view buffer) {
    // An empty or all-blank buffer gives npos and so the empty text. "abc\0   " keeps "abc\0", and
    // then the NUL is dropped.
    std::size_t end = buffer.find_last_not_of(' ');
    std::string_view text = end == std::string_view::npos ? std::string_view{}
                                                          : buffer.substr(0, end + 1);
    if (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return std::string(text);
}

std::string_view CutProfileValue(std::string_view value, std::size_t size) {
    if (size == 0)
        return {};
    std::size_t limit = size - 1;
    if (value.size() <= limit)
        return value;
    std::size_t end = 0;
    // Only a walk from the start can tell a lead byte from a trail byte. For ("ab" 0x8C 0x8F, 4)
    // the limit is 3: "a" and "b" bring end to 2, and the lead byte there would need byte 3, so
    // the cut stays at 2.
    while (end < limit) {
        if (IsCp932LeadByte(static_cast<unsigned char>(value[end]))) {
            if (end + 1 >= limit)
                break; // its trail byte lies beyond the limit
            end += 2;
        } else {
            ++end;
        }
    }
    return value.substr(0, end);
}

double ProfileNumber(std::string_view value) {
    std::size_t p = 0;
    bool negative = false;
    if (p < value.size() && (value[p] == '+' || value[p] == '-')) {
        negative = value[p] == '-';
        ++p;
    }
    std::size_t start = p;
    while (p < value.size() && IsDigit(value[p]))
        ++p;
    if (p == start)
        return 0;
    std::size_t end = p;
    if (p < value.size() && value[p] == '.') {
        ++p;
        while (p < value.size() && IsDigit(value[p]))
            ++p;
        // A "." with no digits after it is left out, so "12." reads as 12.
        if (p > end + 1)
            end = p;
    }
    double number = 0;
    // The sign was consumed above because from_chars rejects a leading "+". The sign is applied
    // after parsing.
    auto [ptr, error] =
        std::from_chars(value.data() + start, value.data() + end, number, std::chars_format::fixed);
    if (error != std::errc() || ptr != value.data() + end || !std::isfinite(number))
        return 0;
    return (negative ? -number : number) + 0.0; // + 0.0 turns -0 into 0
}

std::int16_t ProfileCheckValue(std::string_view value) {
    // nearbyint rounds in the default mode, to nearest with halves to even.
    double rounded = std::nearbyint(ProfileNumber(value));
    // The range is checked on the double before the cast, which is undefined for values out of
    // range. "40000" gives 40000 > 32767 and so 0.
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(rounded);
}

std::string FormatProfileNumber(double number) {
    if (!std::isfinite(number) || number == 0)
        return "0";
    // Whole numbers below 1e15 go through long long, so 3.0 is written as "3" with no fraction.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    // The fixed form of a double can run to hundreds of digits (1e308 has 309), hence the large
    // buffer.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number,
                                      std::chars_format::fixed);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

} // namespace quorvane::settings
