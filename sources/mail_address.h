#pragma once

#include <string>
#include <string_view>

namespace quorvane::sources {

// The first mailbox of an address header, as written (encoded words not decoded).
struct Mailbox {
    std::string name;    // the display name, unquoted; or a comment after a bare address
    std::string address; // without angle brackets
};

// Reads the first mailbox of an unfolded address header value.
//   "\"Yamada, Taro\" <taro@example.jp>, b@example.jp"  ->  "Yamada, Taro", "taro@example.jp"
//   "taro@example.jp (Taro)"                             ->  "Taro", "taro@example.jp"
//   "taro@example.jp"                                    ->  "", "taro@example.jp"
[[nodiscard]] Mailbox ReadFirstMailbox(std::string_view value);

} // namespace quorvane::sources
