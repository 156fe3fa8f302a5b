#pragma once

#include <cstdint>
#include <string>

namespace quorvane::bench {

// What a generated mail archive looks like.
struct ArchiveShape {
    std::uint64_t messages = 1000; // "Message:" blocks
    std::uint64_t targetBytes = 0; // when not 0: as many messages as reach this size
    std::uint64_t bodyLinesPerMessage = 20; // on average; varies per message
    std::uint32_t seed = 1;
};

// Writes a mail archive as a mail client saves one: code page 932, CR LF, each message a
// "Message:" marker line, transport headers, Japanese subjects, dates and senders, then a body
// of Japanese and ASCII lines with quotes, "<", ">" and "&", and now and then a rule line. The
// same shape and seed always give the same bytes. Returns the number of bytes written, or 0
// when the file cannot be written.
std::uint64_t GenerateArchive(const std::string& path, const ArchiveShape& shape);

} // namespace quorvane::bench
