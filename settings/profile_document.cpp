/*
 * Splits the bytes of a profile file into lines, each keeping its own line end, and files them as
 * a preamble and a list of sections, each section keeping its body and trailing blank lines in
 * file order. Two maps, one from folded section name to section position and one per section from
 * folded key to body position, are filled as lines arrive and kept in step by Set, which edits the
 * text of one line or appends lines. Bytes joins the lines back in parse order, so an unedited
 * document gives back exactly the bytes it was parsed from.
 */
#include "settings/profile_document.h"

#include <utility>

namespace quorvane::settings {
namespace {

// Every Line::end views one of these constants or is empty, so moving or copying lines never
// leaves it pointing into a freed string.
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";
constexpr std::string_view kCr = "\r";

// Only the very first byte counts: " [A]" with a leading space is not a header, and with no "=" it
// is not an entry either.
bool IsSectionHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

std::string_view SectionName(std::string_view header) {
    // Drops the "[" and keeps text up to the first "]"; with no "]", find gives npos and substr
    // keeps the rest, so "[Main" names "Main" and "[]" names "".
    std::string_view rest = header.substr(1);
    return rest.substr(0, rest.find(']'));
}

// The key of an entry line, or nothing for a header or a line without "=".
std::optional<std::string_view> EntryKey(std::string_view line) {
    if (IsSectionHeader(line))
        return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // Untrimmed: in "Key = 1" the key is "Key " with its space, and it matches only a lookup of
    // "Key ".
    return line.substr(0, equals);
}

bool IsBlank(std::string_view line) {
    // Empty lines and lines of only spaces and tabs both give npos here, so both count as blank.
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Gives the line after which a new line goes a line end of the file's kind. A lone CR there
// in a CR LF file is most likely a CR LF cut short, and is completed.
template <class Line>
void Terminate(Line& line, std::string_view lineEnd) {
    // A last line "k=v" parsed with an empty end gets the file's line end before any line is
    // placed after it.
    if (line.end.empty() || (line.end == kCr && lineEnd == kCrLf))
        line.end = lineEnd;
}

// Only ASCII a-z change, by a fixed offset; bytes from 0x80 up pass unchanged, so no locale is
// involved.
char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string FoldProfileName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // A lead byte with a byte after it makes the loop skip that trail byte unfolded: 0x83 0x61
        // 'b' keeps 0x83 0x61 and gives 'B'. A lead byte that is the last byte has no trail and
        // passes through FoldLetter unchanged.
        if (IsCp932LeadByte(static_cast<unsigned char>(folded[i])) && i + 1 < folded.size())
            ++i;
        else
            folded[i] = FoldLetter(folded[i]);
    }
    return folded;
}

ProfileDocument::ProfileDocument(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            AddLine({std::string(bytes.substr(start)), {}});
            break;
        }
        // CR LF is tested first, since both a lone CR and the CR of a CR LF sit at bytes[end].
        std::string_view lineEnd = bytes.substr(end).starts_with(kCrLf) ? kCrLf
                                   : bytes[end] == '\r'                 ? kCr
                                                                        : kLf;
        AddLine({std::string(bytes.substr(start, end - start)), lineEnd});
        // Skips one or two bytes of line end. For "a\r\nb\n" this gives "a" with CR LF, then "b"
        // with LF, and the loop ends at the size, so a file ending in a break gets no empty extra
        // line.
        start = end + lineEnd.size();
    }
}

void ProfileDocument::AddLine(Line line) {
    if (IsSectionHeader(line.text)) {
        // try_emplace keeps the position of the first section of a name; a later duplicate is
        // still stored, takes the lines that follow it and is written back, but lookups never
        // reach it.
        sectionIndex_.try_emplace(FoldProfileName(SectionName(line.text)), sections_.size());
        sections_.push_back({std::move(line), {}, {}, {}});
        return;
    }
    if (sections_.empty()) {
        preamble_.push_back(std::move(line));
        return;
    }
    Section& section = sections_.back();
    if (IsBlank(line.text)) {
        // Blank lines are held apart until it is known whether the section goes on, so that Set
        // can append after the last non-blank line.
        section.trailingBlank.push_back(std::move(line));
        return;
    }
    // Blank lines followed by more of the section are part of its body after all.
    for (Line& blank : section.trailingBlank)
        section.body.push_back(std::move(blank));
    section.trailingBlank.clear();
    if (std::optional<std::string_view> key = EntryKey(line.text))
        section.entries.try_emplace(FoldProfileName(*key), section.body.size());
    section.body.push_back(std::move(line));
}

const ProfileDocument::Section* ProfileDocument::FindSection(std::string_view section) const {
    auto found = sectionIndex_.find(FoldProfileName(section));
    // The map holds positions, not pointers, so growing sections_ never makes it stale; the
    // returned pointer lasts only until sections_ next grows.
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

ProfileDocument::Section* ProfileDocument::FindSection(std::string_view section) {
    return const_cast<Section*>(std::as_const(*this).FindSection(section));
}

std::optional<std::string_view> ProfileDocument::Find(std::string_view section,
                                                      std::string_view key) const {
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    auto entry = found->entries.find(FoldProfileName(key));
    if (entry == found->entries.end())
        return std::nullopt;
    std::string_view line = found->body[entry->second].text;
    // A key never holds "=", so the first "=" on the line ends it and everything after is the
    // value, which may be empty.
    return line.substr(line.find('=') + 1);
}

ProfileDocument::Line* ProfileDocument::LastLine() {
    // Returns the line Bytes writes last, the one a newly added line would follow; nullptr only
    // for an empty document.
    if (sections_.empty())
        return preamble_.empty() ? nullptr : &preamble_.back();
    Section& last = sections_.back();
    if (!last.trailingBlank.empty())
        return &last.trailingBlank.back();
    return last.body.empty() ? &last.header : &last.body.back();
}

std::string_view ProfileDocument::NewLineEnd() const {
    const Line* first = !preamble_.empty()    ? &preamble_.front()
                        : !sections_.empty() ? &sections_.front().header
                                             : nullptr;
    // A file starting "[A]\n" gives LF to every new line; an empty document, or one whose first
    // line has no end, gives CR LF.
    return first && !first->end.empty() ? first->end : kCrLf;
}

bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || section.find(']') != std::string_view::npos ||
        HoldsLineBreak(section) || key.empty() || key.front() == '[' ||
        key.find('=') != std::string_view::npos || HoldsLineBreak(key) || HoldsLineBreak(value))
        return false;

    std::string entry;
    entry.reserve(key.size() + 1 + value.size());
    entry.append(key).append("=").append(value);
    std::string_view lineEnd = NewLineEnd();

    Section* found = FindSection(section);
    if (!found) {
        // Ends the current last line first, or the new header would be written onto the same line.
        if (Line* last = LastLine())
            Terminate(*last, lineEnd);
        std::string header;
        header.append("[").append(section).append("]");
        sectionIndex_.emplace(FoldProfileName(section), sections_.size());
        sections_.push_back({{std::move(header), lineEnd}, {}, {}, {}});
        found = &sections_.back();
    } else if (auto existing = found->entries.find(FoldProfileName(key));
               existing != found->entries.end()) {
        std::string& line = found->body[existing->second].text;
        // Replaces only the text after the first "=", so the key keeps its spelling, the line
        // keeps its end and no position in either map moves.
        line.replace(line.find('=') + 1, std::string::npos, value);
        return true;
    }
    // The new entry follows the section's last written line, before the blank lines that
    // separate it from the next section.
    Terminate(found->body.empty() ? found->header : found->body.back(), lineEnd);
    // trailingBlank is left alone, so blank lines that separated this section from the next still
    // follow the new entry.
    found->entries.emplace(FoldProfileName(key), found->body.size());
    found->body.push_back({std::move(entry), lineEnd});
    return true;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    auto append = [&bytes](const Line& line) { bytes.append(line.text).append(line.end); };
    for (const Line& line : preamble_)
        append(line);
    for (const Section& section : sections_) {
        append(section.header);
        for (const Line& line : section.body)
            append(line);
        for (const Line& line : section.trailingBlank)
            append(line);
    }
    return bytes;
}

} // namespace quorvane::settings
