#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::bench {

// Inputs that try a converter's memory: each written to `path`, returning the size of the
// largest line or text part it holds (what the memory bound grows with), or 0 when the file
// cannot be written.

// The encodings the text inputs are written in.
enum class TextEncoding { Cp932, EucJp, Iso2022Jp, Utf8, Utf16 };

// The option value quorvane-convert takes for `encoding` ("cp932", "utf-16", ...).
[[nodiscard]] std::string_view EncodingOption(TextEncoding encoding);

// One line of about `bytes` bytes in `encoding`: `start` (ASCII), then Japanese text without a
// byte below 0x40 in code page 932 or an ASCII byte in EUC-JP (kanji and kana only, the hardest
// case for reading in pieces); after the line `before`, if any, and before a short last line.
std::uint64_t WriteLongLine(const std::string& path, TextEncoding encoding, std::uint64_t bytes,
                            std::string_view start = {}, std::string_view before = {});

// A text that splitting cuts into `pages` child pages, each "Message: n", a subject and a line;
// with `lineBytes`, each child page's line is that long instead.
std::uint64_t WriteManyPagesText(const std::string& path, std::uint64_t pages,
                                 std::uint64_t lineBytes = 0);

// One mail message whose multipart body has `parts` empty parts.
std::uint64_t WriteManyPartsMessage(const std::string& path, std::uint64_t parts);

// One mail message with `lines` header lines.
std::uint64_t WriteManyHeadersMessage(const std::string& path, std::uint64_t lines);

// One mail message whose Subject header is one line of `bytes` bytes.
std::uint64_t WriteLongHeaderMessage(const std::string& path, std::uint64_t bytes);

// How a large mail body is written.
enum class BodyForm { Utf8EightBit, Utf8Base64, Utf8QuotedPrintable, Iso2022Jp, ShiftJis };

[[nodiscard]] std::string_view BodyFormName(BodyForm form);

// One mail message with a text body of `bytes` bytes (as decoded, about) in `form`.
std::uint64_t WriteLargeBodyMessage(const std::string& path, BodyForm form, std::uint64_t bytes);

// An mbox archive of `messages` short messages as a mailing list has them: most reply to a
// recent message with In-Reply-To and References, some start threads, some reply to messages
// the archive lacks.
std::uint64_t WriteMailingList(const std::string& path, std::uint64_t messages);

} // namespace quorvane::bench
