#include "settings/profile_document.h"

namespace quorvane::settings {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";
constexpr std::string_view kCr = "\r";

bool IsSectionHeader(std::string_view line) { return !line.empty() && line.front() == '['; }

std::string_view SectionName(std::string_view header) {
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
    return line.substr(0, equals);
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (FoldLetter(a[i]) != FoldLetter(b[i])) {
            return false;
        }
    }
    return true;
}

ProfileDocument::ProfileDocument(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            // A last line without LF: a CR there still ends it, as it would before an LF.
            std::string_view rest = bytes.substr(start);
            if (rest.back() == '\r')
                lines_.push_back({std::string(rest.substr(0, rest.size() - 1)), kCr});
            else
                lines_.push_back({std::string(rest), {}});
            break;
        }
        if (lf > start && bytes[lf - 1] == '\r')
            lines_.push_back({std::string(bytes.substr(start, lf - 1 - start)), kCrLf});
        else
            lines_.push_back({std::string(bytes.substr(start, lf - start)), kLf});
        start = lf + 1;
    }
}

std::optional<std::size_t> ProfileDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (IsSectionHeader(lines_[i].text) &&
            ProfileNamesEqual(SectionName(lines_[i].text), section))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileDocument::FindEntry(std::size_t header,
                                                      std::string_view key) const {
    for (std::size_t i = header + 1; i < lines_.size() && !IsSectionHeader(lines_[i].text);
         ++i) {
        std::optional<std::string_view> lineKey = EntryKey(lines_[i].text);
        if (lineKey && ProfileNamesEqual(*lineKey, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string_view> ProfileDocument::Find(std::string_view section,
                                                      std::string_view key) const {
    std::optional<std::size_t> header = FindSection(section);
    if (!header)
        return std::nullopt;
    std::optional<std::size_t> entry = FindEntry(*header, key);
    if (!entry)
        return std::nullopt;
    std::string_view line = lines_[*entry].text;
    return line.substr(line.find('=') + 1);
}

std::string_view ProfileDocument::NewLineEnd() const {
    if (!lines_.empty() && lines_.front().end == kLf)
        return kLf;
    return kCrLf;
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

    std::optional<std::size_t> header = FindSection(section);
    if (!header) {
        if (!lines_.empty() && lines_.back().end.empty())
            lines_.back().end = lineEnd;
        std::string headerLine;
        headerLine.append("[").append(section).append("]");
        lines_.push_back({std::move(headerLine), lineEnd});
        lines_.push_back({std::move(entry), lineEnd});
        return true;
    }
    if (std::optional<std::size_t> existing = FindEntry(*header, key)) {
        std::string& line = lines_[*existing].text;
        line.replace(line.find('=') + 1, std::string::npos, value);
        return true;
    }
    // Blank lines at the end of a section separate it from the next one: the new entry goes
    // before them, after the section's last written line.
    std::size_t last = *header;
    for (std::size_t i = *header + 1; i < lines_.size() && !IsSectionHeader(lines_[i].text); ++i)
        if (!IsBlank(lines_[i].text))
            last = i;
    if (lines_[last].end.empty())
        lines_[last].end = lineEnd;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                  Line{std::move(entry), lineEnd});
    return true;
}

std::string ProfileDocument::Bytes() const {
    std::string bytes;
    for (const Line& line : lines_)
        bytes.append(line.text).append(line.end);
    return bytes;
}

} // namespace quorvane::settings
