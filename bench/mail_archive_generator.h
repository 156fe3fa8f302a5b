#pragma once

#include <cstdint>
#include <string>

namespace quorvane::bench {

// What a generated mbox archive looks like.
struct MailArchiveShape {
    std::uint64_t targetBytes = 10 * 1024 * 1024; // as many messages as reach this size
    std::uint32_t seed = 1;
};

// Writes an mbox archive as Japanese mail arrives today: "From " separator lines; transport
// headers, some folded; subjects and senders as RFC 2047 encoded words in ISO-2022-JP or UTF-8,
// replies with In-Reply-To and References; bodies in ISO-2022-JP (7bit), UTF-8 in base64 or
// quoted-printable, multipart/alternative with an HTML part, and multipart/mixed with a
// base64 attachment. The same shape and seed always give the same bytes. Returns the number
// of bytes written, or 0 when the file cannot be written.
std::uint64_t GenerateMailArchive(const std::string& path, const MailArchiveShape& shape);

} // namespace quorvane::bench
