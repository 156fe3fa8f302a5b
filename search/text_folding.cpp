#include "search/text_folding.h"

#include "engine/texts/cp932.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quorvane::search {
namespace {

// Characters that folding leaves as they are, by far the most of a Japanese text: hiragana,
// katakana, kanji and the usual Japanese punctuation. Lower-case ASCII is folded inline.
bool IsStable(char32_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
           (c >= 0x30FC && c <= 0x30FE) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3001 && c <= 0x3003) ||
           (c >= 0x3005 && c <= 0x301C) || c == 0x30FB;
}

void FoldWithGlib(std::string_view cluster, std::u32string& out) {
    auto free = [](gchar* p) { g_free(p); };
    std::unique_ptr<gchar, decltype(free)> first(
        g_utf8_normalize(cluster.data(), static_cast<gssize>(cluster.size()), G_NORMALIZE_NFKC),
        free);
    if (!first)
        return;
    std::unique_ptr<gchar, decltype(free)> folded(g_utf8_casefold(first.get(), -1), free);
    std::unique_ptr<gchar, decltype(free)> again(
        g_utf8_normalize(folded.get(), -1, G_NORMALIZE_NFKC), free);
    for (const gchar* p = again.get(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c == '\t')
            out += U' ';
        else if (c >= 0x20 && c != 0x7F)
            out += static_cast<char32_t>(c);
    }
}

std::u32string FoldCluster(std::u32string_view cluster) {
    std::string utf8;
    for (char32_t c : cluster)
        engine::AppendUtf8(c, utf8);
    std::u32string out;
    FoldWithGlib(utf8, out);
    return out;
}

// What a character without marks after it folds to, as FoldWithGlib finds it, with the usual
// forms of a Japanese text known without asking it.
std::u32string FoldAlone(char32_t c) {
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z')
            return std::u32string(1, c | 0x20);
        if (c == '\t')
            return U" ";
        if (c >= 0x20 && c != 0x7F)
            return std::u32string(1, c);
        return {};
    }
    if (IsStable(c))
        return std::u32string(1, c);
    if (c >= 0xFF01 && c <= 0xFF5E) { // full-width ASCII
        const char32_t ascii = c - 0xFEE0;
        return std::u32string(1, ascii >= 'A' && ascii <= 'Z' ? ascii | 0x20 : ascii);
    }
    if (c == 0x3000)
        return U" ";
    return FoldCluster(std::u32string_view(&c, 1));
}

// What single characters fold to, kept once found: a text uses few of them, over and over.
// Each thread keeps its own, so that finding one takes no lock.
class SingleFolds {
public:
    static constexpr std::uint32_t kFoldsToSeveral = 0x80000000;
    static constexpr std::uint32_t kFoldsToNothing = 0xFFFFFFFE;

    // What `c` of the Basic Multilingual Plane folds to: a character, kFoldsToNothing, or
    // kFoldsToSeveral and the number to give Several.
    std::uint32_t Direct(char32_t c) {
        std::uint32_t& known = direct_[c];
        if (known == kNotKnown)
            known = Learn(c);
        return known;
    }
    [[nodiscard]] const std::u32string& Several(std::uint32_t known) const {
        return several_[known - kFoldsToSeveral];
    }
    // What a character beyond it folds to.
    const std::u32string& Beyond(char32_t c) {
        auto found = others_.find(c);
        if (found != others_.end())
            return found->second;
        // Few texts hold many of them; a text that does is folded without keeping them all.
        if (others_.size() >= kMostOthers) {
            scratch_ = FoldAlone(c);
            return scratch_;
        }
        return others_.emplace(c, FoldAlone(c)).first->second;
    }

private:
    static constexpr char32_t kDirect = 0x10000;
    static constexpr std::uint32_t kNotKnown = 0xFFFFFFFF;
    static constexpr std::size_t kMostOthers = 4096;

    std::uint32_t Learn(char32_t c) {
        std::u32string folded = FoldAlone(c);
        if (folded.empty())
            return kFoldsToNothing;
        if (folded.size() == 1)
            return folded[0];
        several_.push_back(std::move(folded));
        return kFoldsToSeveral + static_cast<std::uint32_t>(several_.size() - 1);
    }

    std::vector<std::uint32_t> direct_ = std::vector<std::uint32_t>(kDirect, kNotKnown);
    std::vector<std::u32string> several_;
    std::unordered_map<char32_t, std::u32string> others_;
    std::u32string scratch_;
};

SingleFolds& Singles() {
    thread_local SingleFolds singles;
    return singles;
}

constexpr bool IsMarkRange(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A || c == 0xFF9E || c == 0xFF9F;
}

// The marks as a bit for each character of the Basic Multilingual Plane, as nearly every
// character of a text asks whether the next one is one.
constexpr std::array<std::uint64_t, 1024> kMarks = []() {
    std::array<std::uint64_t, 1024> marks{};
    for (char32_t c = 0; c < 0x10000; ++c)
        if (IsMarkRange(c))
            marks[c >> 6] |= std::uint64_t(1) << (c & 63);
    return marks;
}();

} // namespace

bool IsClusterMark(char32_t c) {
    return c < 0x10000 && ((kMarks[c >> 6] >> (c & 63)) & 1) != 0;
}

void AppendFolded(std::u32string_view chars, std::u32string& out) {
    SingleFolds& singles = Singles();
    thread_local std::u32string cluster;
    const std::size_t n = chars.size();
    // Folded in place at the end of `out`, which always has room for what is left to fold a
    // character at a time; only a character that folds to several can lengthen the text.
    std::size_t at = out.size();
    out.resize(at + n);
    char32_t* put = out.data();
    for (std::size_t i = 0; i < n;) {
        const char32_t c = chars[i++];
        const std::u32string* several;
        if (i < n && IsClusterMark(chars[i])) {
            const std::size_t start = i - 1;
            while (i < n && IsClusterMark(chars[i]))
                ++i;
            cluster = FoldCluster(chars.substr(start, i - start));
            several = &cluster;
        } else if (c < 0x10000) {
            const std::uint32_t folded = singles.Direct(c);
            if (folded < SingleFolds::kFoldsToSeveral) {
                put[at++] = folded;
                continue;
            }
            if (folded == SingleFolds::kFoldsToNothing)
                continue;
            several = &singles.Several(folded);
        } else {
            several = &singles.Beyond(c);
        }
        if (at + several->size() + (n - i) > out.size()) {
            out.resize(std::max(out.size() * 2, at + several->size() + (n - i)));
            put = out.data();
        }
        for (char32_t f : *several)
            put[at++] = f;
    }
    out.resize(at);
}

void AppendFolded(std::string_view utf8, std::u32string& out) {
    std::u32string chars;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c;
        const std::size_t length = engine::DecodeUtf8Sequence(utf8.substr(i), c);
        chars += length == 0 ? U'\uFFFD' : c;
        i += length == 0 ? 1 : length;
    }
    AppendFolded(chars, out);
}

std::u32string Folded(std::string_view utf8) {
    std::u32string out;
    AppendFolded(utf8, out);
    return out;
}

} // namespace quorvane::search
