#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::archive {

// What a mail's attachments are called on disk and in pages. Names and types are UTF-8, as
// AttachmentInfo gives them.

// Saved names are at most this long, in bytes: well within the 255 bytes file systems allow,
// with room for a clash's number.
inline constexpr std::size_t kSavedNameLimit = 200;

// "1,234 バイト": a size as attachment lines give it.
[[nodiscard]] std::string FormatAttachmentSize(std::uint64_t bytes);

// An attachment's name as an attachment line shows it: `name` with bytes that are not UTF-8 as
// U+FFFD and control characters as "_", so that it stays on its line.
[[nodiscard]] std::string ShownAttachmentName(std::string_view name);

// `text` with every "&" written "&amp;", as mail texts stand in pages.
//   "Q&A.txt" -> "Q&amp;A.txt"
[[nodiscard]] std::string WithEscapedAmpersands(std::string_view text);

// The name an attachment is saved under, from its name as the mail gives it (anything at all):
// "/", "\", control characters and characters that turn text around (U+202E) become "_";
// blanks around it and dots before it go, so that it is neither hidden nor a way out of its
// folder; a file a browser would open as a page or run gets ".txt" appended (OpensAsPage); and
// it is cut to kSavedNameLimit bytes on a character boundary, keeping its extension. Without a
// name left, it is "添付" + `number` (its number in its message), with the extension of its type
// when that is a common one.
//   "../x" -> "_x"      ".bashrc" -> "bashrc"      "a/b" -> "a_b"      "x.html" -> "x.html.txt"
//   "", "image/png", 2 -> "添付2.png"
[[nodiscard]] std::string SafeAttachmentName(std::string_view name, std::string_view type,
                                             std::uint64_t number);

// Whether a browser would show the file as a page or run it: by its MIME type (HTML, XHTML,
// SVG, XML, JavaScript, and a message, which browsers open from a local folder as a page) or
// by its name's extension, whatever the type says.
[[nodiscard]] bool OpensAsPage(std::string_view name, std::string_view type);

// Whether a browser would decide by the file's contents what it is, for want of an extension
// it knows: a file so named that begins like markup would be shown as a page.
[[nodiscard]] bool TypeLeftToContents(std::string_view name);

// Whether `start`, the first bytes of a file, looks like HTML or XML to a browser: "<" first,
// after a byte order mark and white space.
[[nodiscard]] bool BeginsLikeMarkup(std::string_view start);

// `name` + ".txt", cut to kSavedNameLimit bytes as SafeAttachmentName cuts.
[[nodiscard]] std::string AsText(std::string_view name);

// The `k`th name of a clash (k >= 2): "-k" before the extension, the whole cut to
// kSavedNameLimit bytes.
//   NumberedName("photo.jpg", 2) == "photo-2.jpg"
[[nodiscard]] std::string NumberedName(std::string_view name, std::uint64_t k);

// Whether pages show the attachment as an image: JPEG, PNG, GIF or WebP by its type, or by its
// name's extension when the type says nothing.
[[nodiscard]] bool IsShownImage(std::string_view name, std::string_view type);

// The saved attachment `name` of message `message` in the folder `folder` beside the index
// page, as it stands in HREF="..." or SRC="...": a relative URL, every byte but ASCII letters,
// digits and "-._~" percent-encoded, so that it means the same in pages of either encoding.
//   "log-files", 3, "写真 1.jpg" -> "log-files/3/%E5%86%99%E7%9C%9F%201.jpg"
[[nodiscard]] std::string AttachmentHref(std::string_view folder, std::uint64_t message,
                                         std::string_view name);

} // namespace quorvane::archive
