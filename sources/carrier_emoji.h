#pragma once

#include "sources/carrier_emoji_table.h"
#include "sources/charset.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::sources {

// The carrier whose phone sent a message, told by the domain of the sender's address:
// docomo.ne.jp; ezweb.ne.jp or au.com; softbank.ne.jp, i.softbank.jp or disney.ne.jp (and
// their subdomains). None for any other address.
//   "taro@ezweb.ne.jp" -> Au      "taro@example.jp" -> None
[[nodiscard]] Carrier CarrierOfAddress(std::string_view address);

// Rewrites the characters from `from` on in `utf8`, text just decoded from `encoding`, where
// the decoders leave codes they cannot place in private-use code points:
//   - a carrier's emoji (Shift_JIS codes, their UTF-8 private-use forms, and au's codes in
//     ISO-2022-JP) become the Unicode emoji the carrier's code stands for, with U+FE0F where
//     browsers would show that one as text ("©", "☀", keycaps); a code without one stays as
//     it was;
//   - in ISO-2022-JP, JIS rows 89 to 92 become the characters code page 932 has there (the
//     NEC-selected IBM extensions: 0x7C72 is "ⅱ"), but for au's emoji, which use rows 89
//     to 91 too.
void ReplaceCarrierCodes(Encoding encoding, Carrier carrier, std::string& utf8,
                         std::size_t from = 0);

} // namespace quorvane::sources
