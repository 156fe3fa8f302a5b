#include "sources/emoji_presentation.h"

#include "engine/texts/cp932.h"
#include "sources/emoji_presentation_table.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <span>

namespace quorvane::sources {

namespace {

constexpr char32_t kKeycapMark = 0x20E3;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kTextSelector = 0xFE0E;

// Text-default emoji that ordinary prose uses as text: they are pictures only inside a
// sequence joined by U+200D.
constexpr std::array<char32_t, 3> kProseSigns = {0x2122, 0x2640, 0x2642};

bool InRanges(EmojiProperty property, char32_t point) {
    const std::span<const CodePointRange> ranges = EmojiPropertyRanges(property);
    const auto found = std::lower_bound(
        ranges.begin(), ranges.end(), point,
        [](const CodePointRange& range, char32_t wanted) { return range.last < wanted; });
    return found != ranges.end() && found->first <= point;
}

bool IsKeycapBase(char c) { return (c >= '0' && c <= '9') || c == '#' || c == '*'; }

// What lets a scan pass over most characters without a table search: the lead bytes that can
// begin a character wanting attention, and, in the Basic Multilingual Plane, the blocks of 64
// code points that hold one. Japanese text, all three-byte characters, mostly fails the second.
struct Candidates {
    std::array<bool, 256> lead{};
    std::bitset<0x10000 / 64> blocks;

    void Add(char32_t point) {
        std::string utf8;
        engine::AppendUtf8(point, utf8);
        lead[static_cast<unsigned char>(utf8[0])] = true;
        if (point < 0x10000)
            blocks.set(point / 64);
    }

    [[nodiscard]] bool May(char32_t point) const {
        return point >= 0x10000 || blocks.test(point / 64);
    }
};

const Candidates& CandidateTable() {
    static const Candidates table = [] {
        Candidates made;
        for (const CodePointRange& range : EmojiPropertyRanges(EmojiProperty::Emoji))
            for (char32_t point = std::max<char32_t>(range.first, 0x100); point <= range.last;
                 ++point)
                if (IsTextDefaultEmoji(point))
                    made.Add(point);
        made.Add(kKeycapMark);
        return made;
    }();
    return table;
}

// Whether what follows at `at` already settles how the emoji before it is shown.
bool PresentationSettled(std::string_view utf8, std::size_t at) {
    char32_t next = 0;
    if (at >= utf8.size() || engine::DecodeUtf8Sequence(utf8.substr(at), next) == 0)
        return false;
    return next == kEmojiSelector || next == kTextSelector ||
           InRanges(EmojiProperty::Modifier, next);
}

bool FollowsJoiner(std::string_view utf8, std::size_t at) {
    constexpr std::string_view kJoiner = "\xE2\x80\x8D";
    return at >= kJoiner.size() && utf8.substr(at - kJoiner.size(), kJoiner.size()) == kJoiner;
}

} // namespace

bool IsTextDefaultEmoji(char32_t point) {
    return InRanges(EmojiProperty::Emoji, point) &&
           !InRanges(EmojiProperty::Presentation, point);
}

std::size_t FindMissingEmojiSelector(std::string_view utf8, std::size_t from) {
    const Candidates& candidates = CandidateTable();
    std::size_t at = from;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (!candidates.lead[lead]) {
            ++at;
            continue;
        }
        char32_t point = 0;
        const std::size_t length = engine::DecodeUtf8Sequence(utf8.substr(at), point);
        if (length == 0) {
            ++at;
            continue;
        }
        if (candidates.May(point)) {
            if (point == kKeycapMark) {
                if (at > from && IsKeycapBase(utf8[at - 1]))
                    return at;
            } else if (IsTextDefaultEmoji(point) && !PresentationSettled(utf8, at + length) &&
                       (std::find(kProseSigns.begin(), kProseSigns.end(), point) ==
                            kProseSigns.end() ||
                        FollowsJoiner(utf8, at))) {
                return at + length;
            }
        }
        at += length;
    }
    return std::string_view::npos;
}

} // namespace quorvane::sources
