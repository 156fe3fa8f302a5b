#pragma once

#include "sources/charset.h"
#include "sources/mail_decoding.h"

#include <string>
#include <string_view>

namespace quorvane::sources {

// Unfolds a header value as the message holds it: every line break, with the blanks and tabs
// that follow it, becomes one blank; blanks at either end are dropped.
//   " Re: a\r\n\tlong\r\n  subject\r\n"  ->  "Re: a long subject"
[[nodiscard]] std::string UnfoldHeaderValue(std::string_view raw);

// Decodes an unfolded header value into UTF-8. Raw 8-bit text is read as `rawCharset` (detected
// over the message's header block), raw ISO-2022-JP as ISO-2022-JP; then every RFC 2047 encoded
// word is decoded: the whitespace between two adjacent words is dropped, and adjacent words of
// one charset are joined before decoding, since Japanese mailers cut a character across them.
// Encoded words are also found inside other text, as mailers write them so; a malformed one
// stays as it stands.
//   "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?= mail"  ->  "テスト mail"
[[nodiscard]] std::string DecodeHeaderValue(std::string_view unfolded, const Charset& rawCharset,
                                            MailDecoding& decoding);

} // namespace quorvane::sources
