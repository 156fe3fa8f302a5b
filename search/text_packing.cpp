#include "search/text_packing.h"

#include "engine/texts/cp932.h"
#include "search/js_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Appends the UTF-8 form of units [from, to) to `out`, a U+E000 of the text as U+E000 and 0.
void AppendUnits(std::u16string_view units, std::size_t from, std::size_t to, std::string& out) {
    // At most four bytes of UTF-8 (or three and a digit) for each unit.
    thread_local std::vector<char> buffer;
    if (buffer.size() < 4 * (to - from))
        buffer.resize(4 * (to - from));
    char* put = buffer.data();
    std::size_t at = 0;
    for (std::size_t i = from; i < to; ++i) {
        const char32_t u = units[i];
        if (u < 0x80) {
            put[at++] = static_cast<char>(u);
        } else if (u < 0x800) {
            put[at++] = static_cast<char>(0xC0 | (u >> 6));
            put[at++] = static_cast<char>(0x80 | (u & 0x3F));
        } else if (IsHigh(static_cast<char16_t>(u)) && i + 1 < to && IsLow(units[i + 1])) {
            const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
            put[at++] = static_cast<char>(0xF0 | (c >> 18));
            put[at++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            put[at++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            put[at++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            put[at++] = static_cast<char>(0xE0 | (u >> 12));
            put[at++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            put[at++] = static_cast<char>(0x80 | (u & 0x3F));
            if (u == kRepeat)
                put[at++] = kNumberAlphabet[0];
        }
    }
    out.append(put, at);
}

// How many units from `from` and from `i` are the same, at most `limit`; four at a time.
std::size_t MatchLength(std::u16string_view units, std::size_t from, std::size_t i,
                        std::size_t limit) {
    const char16_t* a = units.data() + from;
    const char16_t* b = units.data() + i;
    std::size_t length = 0;
    while (length + 4 <= limit) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a + length, sizeof x);
        std::memcpy(&y, b + length, sizeof y);
        if (x != y)
            return length + static_cast<std::size_t>(__builtin_ctzll(x ^ y)) / 16;
        length += 4;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// The bytes of UTF-8 that units [from, from + length) take.
std::size_t Utf8Length(std::u16string_view units, std::size_t from, std::size_t length) {
    std::size_t bytes = 0;
    for (std::size_t k = from; k < from + length; ++k) {
        const char16_t u = units[k];
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : (u >= 0xD800 && u <= 0xDFFF) ? 2 : 3;
    }
    return bytes;
}

std::size_t NumberLength(std::uint64_t value) {
    std::size_t length = 1;
    for (; value >= 32; value >>= 5)
        ++length;
    return length;
}

std::uint32_t HashAt(std::u16string_view units, std::size_t i) {
    return (static_cast<std::uint32_t>(units[i]) * 0x9E3779B1u ^ units[i + 1] * 0x85EBCA77u ^
            units[i + 2]) >>
           17;
}

} // namespace

std::string PackTexts(const std::vector<std::string>& pages) {
    return PackUnits(Utf16(pages));
}

std::string PackUnits(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() + units.size() / 2);
    UnitPacker packer;
    packer.Add(units, out);
    packer.Finish(out);
    return out;
}

UnitPacker::UnitPacker() : head_(std::size_t(1) << 15, -1), previous_(kRing) {}

void UnitPacker::Add(std::u16string_view units, std::string& out) {
    // In slices, so that what is held never passes three windows.
    while (!units.empty()) {
        const std::size_t slice = std::min(units.size(), kWindow);
        units_.append(units.data(), slice);
        units.remove_prefix(slice);
        if (units_.size() > 2 * kWindow)
            Pack(false, out);
    }
}

void UnitPacker::Finish(std::string& out) {
    Pack(true, out);
    units_.clear();
    base_ = next_ = literal_ = 0;
    std::fill(head_.begin(), head_.end(), -1);
}

void UnitPacker::Pack(bool last, std::string& out) {
    const std::u16string_view units = units_;
    const std::int64_t base = base_;
    const std::size_t n = units.size();
    // Before the end, only the units whose longest repeat is all there are decided, so that
    // they are decided as they would be with the whole stream in hand.
    const std::size_t until = last ? n : n - kLongestRepeat - 3;
    auto insert = [&](std::size_t i) {
        if (i + 2 >= n)
            return;
        std::int64_t& slot = head_[HashAt(units, i)];
        previous_[static_cast<std::size_t>(base + static_cast<std::int64_t>(i)) & (kRing - 1)] =
            slot;
        slot = base + static_cast<std::int64_t>(i);
    };
    std::size_t literal = static_cast<std::size_t>(literal_ - base);
    std::size_t i = static_cast<std::size_t>(next_ - base);
    while (i < until) {
        // The longest earlier run of the units here, and the nearest of the longest.
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (i + 2 < n && !IsLow(units[i])) {
            const std::size_t limit = std::min(n - i, kLongestRepeat);
            int chain = 0;
            // Units before the window are gone: a chain ends there.
            for (std::int64_t j = head_[HashAt(units, i)]; j >= base && chain < kChainLimit;
                 j = previous_[static_cast<std::size_t>(j) & (kRing - 1)], ++chain) {
                const auto from = static_cast<std::size_t>(j - base);
                if (bestLength > 0 &&
                    (bestLength >= limit || units[from + bestLength] != units[i + bestLength]))
                    continue;
                const std::size_t length = MatchLength(units, from, i, limit);
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - from;
                }
            }
            // A repeat may not end between the halves of a pair.
            if (bestLength > 0 && IsHigh(units[i + bestLength - 1]))
                --bestLength;
        }
        // Whether the repeat saves enough: every unit takes a byte at least, so only a short
        // one needs its bytes counted.
        const std::size_t cost = 3 + NumberLength(bestDistance) + NumberLength(bestLength);
        const bool worth = bestLength >= cost + kLeastSaving ||
                           (bestLength > 0 &&
                            Utf8Length(units, i, bestLength) >= cost + kLeastSaving);
        if (!worth) {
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
    // The literal units decided are written, but never half a pair.
    std::size_t written = last ? n : i;
    if (written > literal && IsHigh(units[written - 1]))
        --written;
    if (written > literal) {
        AppendUnits(units, literal, written, out);
        literal = written;
    }
    next_ = base + static_cast<std::int64_t>(i);
    literal_ = base + static_cast<std::int64_t>(literal);
    // A window of units before the next undecided one is kept for repeats to reach back into.
    if (!last && literal > kWindow) {
        const std::size_t drop = literal - kWindow;
        units_.erase(0, drop);
        base_ += static_cast<std::int64_t>(drop);
    }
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
