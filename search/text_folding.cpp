#include "search/text_folding.h"

#include "engine/cp932.h"

#include <glib.h>

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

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

// What single characters outside the fast ranges fold to, kept once found: a text uses few of
// them, over and over.
class SingleFolds {
public:
    void Append(char32_t c, std::string_view utf8, std::u32string& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = folds_.find(c);
        if (found == folds_.end()) {
            std::u32string folded;
            FoldWithGlib(utf8, folded);
            found = folds_.emplace(c, std::move(folded)).first;
        }
        out += found->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<char32_t, std::u32string> folds_;
};

SingleFolds& Singles() {
    static SingleFolds singles;
    return singles;
}

// Decodes the character at `i` of valid UTF-8, advancing `i`; an invalid byte is U+FFFD.
char32_t Next(std::string_view text, std::size_t& i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
        ++i;
        return byte;
    }
    char32_t c;
    std::size_t length = engine::DecodeUtf8Sequence(text.substr(i), c);
    if (length == 0) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

} // namespace

bool IsClusterMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A || c == 0xFF9E || c == 0xFF9F;
}

void AppendFolded(std::string_view utf8, std::u32string& out) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const char32_t c = Next(utf8, i);
        // Fast paths for a character with no mark after it.
        const bool alone = i == utf8.size() || static_cast<unsigned char>(utf8[i]) < 0xC0 || [&] {
            std::size_t j = i;
            return !IsClusterMark(Next(utf8, j));
        }();
        if (alone) {
            if (c < 0x80) {
                if (c >= 'A' && c <= 'Z')
                    out += static_cast<char32_t>(c | 0x20);
                else if (c == '\t')
                    out += U' ';
                else if (c >= 0x20 && c != 0x7F)
                    out += c;
                continue;
            }
            if (IsStable(c)) {
                out += c;
                continue;
            }
            if (c >= 0xFF01 && c <= 0xFF5E) { // full-width ASCII
                const char32_t ascii = c - 0xFEE0;
                out += ascii >= 'A' && ascii <= 'Z' ? ascii | 0x20 : ascii;
                continue;
            }
            if (c == 0x3000) {
                out += U' ';
                continue;
            }
            Singles().Append(c, utf8.substr(start, i - start), out);
            continue;
        }
        while (i < utf8.size()) {
            std::size_t j = i;
            if (!IsClusterMark(Next(utf8, j)))
                break;
            i = j;
        }
        FoldWithGlib(utf8.substr(start, i - start), out);
    }
}

std::u32string Folded(std::string_view utf8) {
    std::u32string out;
    AppendFolded(utf8, out);
    return out;
}

} // namespace quorvane::search
