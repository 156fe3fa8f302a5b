#pragma once

#include "sources/ascii_scan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvane::sources {

// Lines held in one buffer, each ended by LF, so that a message's lines cost no allocation of
// their own and can be encoded for the page in one piece. A line never holds CR or LF.
class TextLines {
public:
    // Adds one line; a CR or LF inside it becomes a blank.
    void Add(std::string_view line);
    void AddEmpty() { text_ += '\n'; }
    // Adds the lines of `text`, split where the run splits them (CR LF, lone CR, lone LF),
    // leaving out empty lines at its end.
    void AddText(std::string_view text);

    // Adds the lines of `other`.
    void Append(const TextLines& other) { text_ += other.text_; }
    void Clear() { text_.clear(); }
    // Exchanges the lines with `other`, for handing them on without a copy.
    void SwapText(std::string& other) { text_.swap(other); }
    [[nodiscard]] bool Empty() const { return text_.empty(); }
    [[nodiscard]] const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// The position of the first CR or LF at or after `from`, or the size of `text`; eight bytes
// at a time.
inline std::size_t FindLineEnd(std::string_view text, std::size_t from) {
    while (text.size() - from >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + from, sizeof word);
        if (WordHasByte(word, '\r') || WordHasByte(word, '\n'))
            break;
        from += 8;
    }
    while (from < text.size() && text[from] != '\r' && text[from] != '\n')
        ++from;
    return from;
}

// Calls `onLine` with each line of `text` split at CR LF, lone CR or lone LF, the line end not
// included; a final line end does not make an empty line after it.
template <typename OnLine> void ForEachLine(std::string_view text, OnLine&& onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = FindLineEnd(text, start);
        if (stop == text.size()) {
            onLine(text.substr(start));
            return;
        }
        onLine(text.substr(start, stop - start));
        start = stop + 1;
        if (text[stop] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

} // namespace quorvane::sources
