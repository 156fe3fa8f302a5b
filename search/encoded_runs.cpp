/*
 * Removes base64 and hexadecimal runs from decoded text in place: DropEncodedRuns cuts the text
 * into maximal runs of the encoded alphabet and keeps each run that IsEncodedRun rejects, along
 * with every character outside the alphabet.
 */
#include "search/encoded_runs.h"

#include <string_view>

namespace quorvane::search {
namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool InEncodedAlphabet(char32_t c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' ||
           c == '/' || c == '=' || c == '-' || c == '_';
}

// Whether the run is base64 (both cases and digits or its signs among them) or hexadecimal.
bool IsEncodedRun(std::u32string_view run) {
    if (run.size() < kEncodedRunLength)
        return false;
    std::size_t upper = 0;
    std::size_t lower = 0;
    std::size_t digits = 0;
    std::size_t signs = 0;
    std::size_t hex = 0;
    for (char32_t c : run) {
        upper += c >= 'A' && c <= 'Z';
        lower += c >= 'a' && c <= 'z';
        digits += IsDigit(c);
        signs += c == '+' || c == '/';
        hex += IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    // "=", "-" and "_" count toward neither test. A 64-character run of only a..f letters has no
    // digits and stays; one that mixes four or more digits with a..f goes.
    return (upper >= 2 && lower >= 2 && digits + signs >= 2) ||
           (hex == run.size() && digits >= kEncodedRunDigits);
}

} // namespace

void DropEncodedRuns(std::u32string& chars, std::size_t from) {
    // Characters before from are left as they are.
    std::size_t kept = from;
    for (std::size_t i = from; i < chars.size();) {
        if (!InEncodedAlphabet(chars[i])) {
            // kept never passes i, so copying down overwrites only characters already read.
            chars[kept++] = chars[i++];
            continue;
        }
        std::size_t end = i;
        while (end < chars.size() && InEncodedAlphabet(chars[end]))
            ++end;
        // The whole run is kept or dropped; i then jumps past it either way.
        if (!IsEncodedRun(std::u32string_view(chars).substr(i, end - i)))
            for (std::size_t k = i; k < end; ++k)
                chars[kept++] = chars[k];
        i = end;
    }
    chars.resize(kept);
}

} // namespace quorvane::search
