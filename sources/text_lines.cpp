/*
 * Adds lines to the LF-ended buffer, either one given line at a time or by splitting a whole text.
 */
#include "sources/text_lines.h"

namespace quorvane::sources {

void TextLines::Add(std::string_view line) {
    const std::size_t start = text_.size();
    text_ += line;
    // Only the bytes just appended are scanned, starting at `start`, so earlier lines are never
    // rescanned.
    for (std::size_t i = start; i < text_.size(); ++i)
        if (text_[i] == '\r' || text_[i] == '\n')
            text_[i] = ' ';
    text_ += '\n';
}

void TextLines::AddText(std::string_view text) {
    std::size_t emptyLines = 0; // held back until a line with text follows
    ForEachLine(text, [&](std::string_view line) {
        // Empty lines are only counted and are written out just before the next line with text,
        // which drops the trailing ones; for example, "a\n\n\nb\n\n" yields "a", two empty lines
        // and "b".
        if (line.empty()) {
            ++emptyLines;
            return;
        }
        text_.append(emptyLines, '\n');
        emptyLines = 0;
        text_ += line;
        text_ += '\n';
    });
}

} // namespace quorvane::sources
