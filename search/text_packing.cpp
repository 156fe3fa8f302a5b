#include "search/text_packing.h"

#include "engine/cp932.h"
#include "search/js_text.h"

#include <algorithm>
#include <cstdint>

namespace quorvane::search {
namespace {

constexpr char16_t kRepeat = 0xE000;
constexpr char16_t kPageEnd = 0x0001;
// The least a repeat must save, in bytes of UTF-8, to be written as one.
constexpr std::size_t kLeastSaving = 2;
constexpr int kChainLimit = 2; // more finds little more in mail, at much more cost
constexpr std::size_t kLongestRepeat = 4096;

std::u16string Utf16(const std::vector<std::string>& pages) {
    std::u16string units;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            units += kPageEnd;
        std::string_view text = pages[p];
        for (std::size_t i = 0; i < text.size();) {
            char32_t c;
            std::size_t length = engine::DecodeUtf8Sequence(text.substr(i), c);
            if (length == 0) {
                c = 0xFFFD;
                length = 1;
            }
            i += length;
            if (c >= 0x10000) {
                units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(c);
            }
        }
    }
    return units;
}

std::size_t Utf8Bytes(char16_t u) {
    return u < 0x80 ? 1 : u < 0x800 ? 2 : (u >= 0xD800 && u <= 0xDFFF) ? 2 : 3;
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

void AppendUnits(const std::u16string& units, std::size_t from, std::size_t to, std::string& out) {
    for (std::size_t i = from; i < to; ++i) {
        const char16_t u = units[i];
        if (IsHigh(u) && i + 1 < to && IsLow(units[i + 1])) {
            engine::AppendUtf8(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                   (units[i + 1] - 0xDC00),
                               out);
            ++i;
        } else if (u == kRepeat) {
            engine::AppendUtf8(kRepeat, out);
            AppendNumber(0, out);
        } else {
            engine::AppendUtf8(u, out);
        }
    }
}

std::size_t NumberLength(std::uint64_t value) {
    std::size_t length = 1;
    for (; value >= 32; value >>= 5)
        ++length;
    return length;
}

std::uint32_t HashAt(const std::u16string& units, std::size_t i) {
    return (static_cast<std::uint32_t>(units[i]) * 0x9E3779B1u ^ units[i + 1] * 0x85EBCA77u ^
            units[i + 2]) >>
           17;
}

} // namespace

std::string PackTexts(const std::vector<std::string>& pages) {
    const std::u16string units = Utf16(pages);
    std::string out;
    std::vector<std::int32_t> head(1 << 15, -1);
    std::vector<std::int32_t> previous(units.size(), -1);
    auto insert = [&](std::size_t i) {
        if (i + 2 >= units.size())
            return;
        std::int32_t& slot = head[HashAt(units, i)];
        previous[i] = slot;
        slot = static_cast<std::int32_t>(i);
    };
    std::size_t literal = 0;
    std::size_t i = 0;
    while (i < units.size()) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        std::ptrdiff_t bestSaving = 0;
        if (i + 2 < units.size() && !IsLow(units[i])) {
            int chain = 0;
            for (std::int32_t j = head[HashAt(units, i)]; j >= 0 && chain < kChainLimit;
                 j = previous[static_cast<std::size_t>(j)], ++chain) {
                const auto from = static_cast<std::size_t>(j);
                std::size_t length = 0;
                std::size_t bytes = 0;
                std::size_t lastGood = 0;
                std::size_t lastBytes = 0;
                while (i + length < units.size() && length < kLongestRepeat &&
                       units[from + length] == units[i + length]) {
                    bytes += Utf8Bytes(units[i + length]);
                    ++length;
                    // A repeat may not end between the halves of a pair.
                    if (!IsHigh(units[i + length - 1])) {
                        lastGood = length;
                        lastBytes = bytes;
                    }
                }
                const std::size_t distance = i - from;
                const std::ptrdiff_t saving =
                    static_cast<std::ptrdiff_t>(lastBytes) -
                    static_cast<std::ptrdiff_t>(3 + NumberLength(distance) +
                                                NumberLength(lastGood));
                if (saving > bestSaving) {
                    bestSaving = saving;
                    bestLength = lastGood;
                    bestDistance = distance;
                }
            }
        }
        if (bestLength == 0 || bestSaving < static_cast<std::ptrdiff_t>(kLeastSaving)) {
            insert(i);
            ++i;
            continue;
        }
        AppendUnits(units, literal, i, out);
        engine::AppendUtf8(kRepeat, out);
        AppendNumber(bestDistance, out);
        AppendNumber(bestLength, out);
        for (std::size_t k = 0; k < bestLength; ++k)
            insert(i + k);
        i += bestLength;
        literal = i;
    }
    AppendUnits(units, literal, units.size(), out);
    return out;
}

bool UnpackTexts(std::string_view packed, std::vector<std::string>& pages) {
    std::u16string units;
    auto readNumber = [&](std::size_t& i, std::uint64_t& value) {
        value = 0;
        int shift = 0;
        while (i < packed.size()) {
            const std::size_t digit = kNumberAlphabet.find(packed[i++]);
            if (digit == std::string_view::npos || shift > 60)
                return false;
            value |= static_cast<std::uint64_t>(digit & 31) << shift;
            shift += 5;
            if (digit < 32)
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < packed.size();) {
        char32_t c;
        std::size_t length = engine::DecodeUtf8Sequence(packed.substr(i), c);
        if (length == 0)
            return false;
        i += length;
        if (c != kRepeat) {
            if (c >= 0x10000) {
                units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                units += static_cast<char16_t>(c);
            }
            continue;
        }
        std::uint64_t distance;
        if (!readNumber(i, distance))
            return false;
        if (distance == 0) {
            units += kRepeat;
            continue;
        }
        std::uint64_t count;
        if (!readNumber(i, count) || distance > units.size())
            return false;
        const std::size_t from = units.size() - distance;
        for (std::uint64_t k = 0; k < count; ++k)
            units += units[from + k];
    }
    pages.assign(1, std::string());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == kPageEnd) {
            pages.emplace_back();
        } else if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
            engine::AppendUtf8(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                   (units[i + 1] - 0xDC00),
                               pages.back());
            ++i;
        } else {
            engine::AppendUtf8(u, pages.back());
        }
    }
    return true;
}

} // namespace quorvane::search
