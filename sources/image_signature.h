#pragma once

#include <string_view>

namespace quorvane::sources {

// How many bytes of a part ImageTypeOfBytes looks at.
inline constexpr std::size_t kImageSignatureBytes = 12;

// The MIME type of a picture that browsers show, known by its first bytes (at least
// kImageSignatureBytes of them when the part has so many): JPEG, PNG, GIF or WebP. Empty for
// anything else. Mail labels pictures wrongly ("image/jpg", "application/octet-stream"); their
// bytes say what they are.
//   "\xFF\xD8\xFF\xE0..."  ->  "image/jpeg"        "GIF89a..."  ->  "image/gif"
[[nodiscard]] std::string_view ImageTypeOfBytes(std::string_view head);

} // namespace quorvane::sources
