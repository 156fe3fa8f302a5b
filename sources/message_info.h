#pragma once

#include "engine/interfaces/text_source.h"
#include "sources/gmime_support.h"
#include "sources/mail_decoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::sources {

// Fills `info` (but for its number and input) from the headers of `message`: subject, sender,
// date, message ids and the header block of the headers `chosen` names, decoded, in UTF-8.
// Sets the carrier of `decoding` by the sender's address first, so that carrier emoji in the
// headers and the body decode as such.
//
// Raw 8-bit header text has no label of its own: each value is detected on its own, with the
// charset label of the message's first text part taken where the bytes bear it out (a short
// EUC-JP value cannot be told from code page 932 by its bytes alone).
void ReadMessageInfo(GMimeMessage* message, const std::vector<std::string>& chosen,
                     MailDecoding& decoding, engine::MessageInfo& info);

// The message ids in a References or In-Reply-To value, in their order, without their angle
// brackets; a value without brackets gives its words that hold "@".
//   "<a@x>, <b@x>"  ->  "a@x", "b@x"
[[nodiscard]] std::vector<std::string> ReadMessageIds(std::string_view value);

} // namespace quorvane::sources
