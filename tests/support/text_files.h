#pragma once

#include "engine/interfaces/conversion_settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::testing {

// Writes `bytes` to `path` exactly as given.
void WriteBytes(const std::string& path, std::string_view bytes);

// Reads the whole file at `path` as bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

// Writes UTF-8 `lines` to `path` in code page 932, each ended by `lineEnd`.
void WriteCp932Lines(const std::string& path, const std::vector<std::string>& lines,
                     std::string_view lineEnd = "\r\n");

// The bytes of `text` in UTF-16, little-endian unless `bigEndian`; no byte order mark is added.
//   u"[A]"  ->  "[" 00 "A" 00 "]" 00
std::string Utf16Bytes(std::u16string_view text, bool bigEndian = false);

// Reads a page written by the program (CR LF lines in code page 932, or in UTF-8 for UTF-8
// pages) back as UTF-8 lines. Fails the current test when a line does not end in CR LF, or when
// a UTF-8 page holds anything but UTF-8.
std::vector<std::string> ReadPageLines(const std::string& path,
                                       engine::PageEncoding page = engine::PageEncoding::ShiftJis);

} // namespace quorvane::testing
