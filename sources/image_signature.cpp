/*
 * Tells JPEG, PNG, GIF and WebP apart by their leading magic bytes; any other head yields an empty
 * view.
 */
#include "sources/image_signature.h"

namespace quorvane::sources {

std::string_view ImageTypeOfBytes(std::string_view head) {
    using namespace std::string_view_literals;
    if (head.starts_with("\xFF\xD8\xFF"sv))
        return "image/jpeg";
    if (head.starts_with("\x89PNG\r\n\x1A\n"sv))
        return "image/png";
    if (head.starts_with("GIF87a"sv) || head.starts_with("GIF89a"sv))
        return "image/gif";
    // WebP needs 12 bytes, since "WEBP" sits at offset 8.
    if (head.size() >= 12 && head.starts_with("RIFF"sv) && head.substr(8, 4) == "WEBP"sv)
        return "image/webp";
    return {};
}

} // namespace quorvane::sources
