#pragma once

#include "engine/files/page_writer.h"
#include "engine/interfaces/conversion_settings.h"

#include <string>
#include <string_view>

namespace quorvane::engine {

// URLs and mail addresses in a text line, made links. What is linked:
//
// - A URL begins with "http://", "https://" or "ftp://" (in any letter case) that does not
//   follow a letter or digit, and goes on over the characters a URL may hold unencoded (ASCII
//   letters and digits and - . _ ~ : / ? # [ ] @ ! $ & ( ) * + , ; = %). It ends before a blank,
//   a control character, "<", ">", a quote (" ' `), any other ASCII sign, or any character
//   beyond ASCII (Japanese text), also one written as a numeric character reference ("&#252;",
//   as Shift_JIS pages write what code page 932 lacks). Signs that usually end a sentence rather than a URL are left
//   out of its end: . , : ; ! ? and a ")" or "]" that closes nothing opened in the URL. After
//   the scheme a letter, a digit or "[" must follow.
// - A mail address is a run of ASCII letters, digits and . _ % + - (not beginning or ending in
//   "."), "@", and a domain of at least two labels of letters, digits and inner "-", separated by
//   ".", whose last label is two letters or more: "taro@example.co.jp", but not "a@b", "x@1.2"
//   or "@example.jp". It links to "mailto:" and the address.
//
// The line is in the page's encoding: in code page 932 the second byte of a double-byte
// character is never taken for an ASCII letter or "@".

// Writes `line` escaped as PageWriter::WriteEscaped writes it, each URL and mail address inside
// <A HREF="...">...</A>: the link text as it stands, the address with "&" as "&amp;".
//   "see <http://a.jp/x>."  ->  "see &lt<A HREF=\"http://a.jp/x\">http://a.jp/x</A>&gt."
void WriteWithLinks(PageWriter& page, std::string_view line, PageEncoding encoding);

// The same, appended to `out`.
void AppendWithLinks(std::string_view line, PageEncoding encoding, std::string& out);

// Mail addresses hidden from address harvesters: an address keeps its local part and "@", and
// "…" stands for its domain: "taro@example.jp" -> "taro@…". Addresses are found as above.

// Writes `line` escaped, with its addresses hidden and never linked; with `links`, URLs become
// links as WriteWithLinks makes them, but a URL that holds an address is not linked and has the
// address hidden.
//   "mail taro@example.jp"  ->  "mail taro@…"
void WriteHidingAddresses(PageWriter& page, std::string_view line, PageEncoding encoding,
                          bool links);

// Appends `text` with its addresses hidden, not escaped.
void AppendHidingAddresses(std::string_view text, PageEncoding encoding, std::string& out);

} // namespace quorvane::engine
