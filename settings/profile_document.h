#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvane::settings {

// The content of one profile (INI) file, held as its lines so that a change touches only the
// line it must and every other byte of the file stays as it was. Texts here are bytes of code
// page 932, exactly as they stand in the file.
//
// Reading rules, shared with files written by the Windows version of this program:
//   - a line ends at CR LF, at LF or at a lone CR, so CR LF, LF and CR files read the same;
//   - a line that begins with "[" starts a section whose name runs to the first "]" (to the
//     end of the line when there is none);
//   - any other line that holds "=" is an entry: its key is everything before the first "=",
//     its value everything after it, both untrimmed;
//   - other lines, and entries before the first section, are kept but never read;
//   - section and key names match without regard to the case of the letters A-Z (double-byte
//     characters are compared whole, so a trail byte that looks like a letter is not folded);
//   - where a section name or a key stands twice, the first one counts.
class ProfileDocument {
public:
    // An empty document: what a missing file reads as.
    ProfileDocument() = default;

    // Parses the bytes of a file. Never fails: anything that is not a section or an entry is
    // simply not read.
    explicit ProfileDocument(std::string_view bytes);

    // The stored value of `key` in `section`, or nothing when the section or the key is missing.
    // An entry with an empty value gives an empty view, not nothing.
    //   "[Head]\r\nFont=\r\n": Find("head", "FONT") -> ""      Find("Head", "Size") -> nullopt
    [[nodiscard]] std::optional<std::string_view> Find(std::string_view section,
                                                       std::string_view key) const;

    // Writes one entry. An existing entry keeps its line and its key's spelling and gets the new
    // value; a new key is added after the last non-blank line of its section; a new section is
    // added at the end of the document. New lines end like the document's first line (CR LF for
    // an empty document or a one-line one without a line end). Nothing is ever removed.
    // Returns false, changing nothing, when the entry could not be read back as written: an
    // empty section name or one holding "]", an empty key, a key holding "=" or beginning with
    // "[", or a line break (CR or LF) anywhere.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // The whole document as file bytes.
    [[nodiscard]] std::string Bytes() const;

private:
    struct Line {
        std::string text;     // without its line end
        std::string_view end; // "\r\n", "\n" or "\r"; for the last line also ""
    };
    struct Section {
        Line header;
        std::vector<Line> body;          // up to and including the last non-blank line
        std::vector<Line> trailingBlank; // blank lines that separate it from the next section
        std::unordered_map<std::string, std::size_t> entries; // folded key -> first in body
    };

    [[nodiscard]] Section* FindSection(std::string_view section);
    [[nodiscard]] const Section* FindSection(std::string_view section) const;
    [[nodiscard]] Line* LastLine();
    [[nodiscard]] std::string_view NewLineEnd() const;
    void AddLine(Line line);

    std::vector<Line> preamble_; // lines before the first section, never read
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_; // folded name -> first section
};

// The form under which section and key names are compared: the letters a-z of single-byte
// characters in capitals, double-byte characters untouched (a trail byte that looks like a
// letter is not a letter).
//   "Settings" -> "SETTINGS"       0x83 0x61 ("ヂ") -> itself, not 0x83 0x41 ("ア")
[[nodiscard]] std::string FoldProfileName(std::string_view name);

// True when `byte` begins a double-byte code page 932 character.
[[nodiscard]] bool IsCp932LeadByte(unsigned char byte);

} // namespace quorvane::settings
