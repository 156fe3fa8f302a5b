#pragma once

#include "engine/context/run_context.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::engine {

// Links between the pages of a run. Pages lie in one folder, so a link names a bare page name.

// A page name (in the pages' encoding) as it stands in HREF="...": a relative URL in which
// control characters, blank, '"', '#', '%', '<', '>' and '?' are percent-encoded and '&' is
// written as "&amp;", so that no name can end the attribute or change what the link points to.
// Other bytes, double-byte characters among them, stay as they are; but in UTF-8 pages a byte
// that is no part of a UTF-8 character is percent-encoded too, so that the page stays UTF-8 and
// the link still leads to a file whose name is not.
//   "a b&c.htm" -> "a%20b&amp;c.htm"      "x\"><s>.htm" -> "x%22%3E%3Cs%3E.htm"
//   "\xFF.htm", Utf8 -> "%FF.htm"
[[nodiscard]] std::string HrefOfPageName(std::string_view name,
                                         PageEncoding page = PageEncoding::ShiftJis);

// The page `pageName` (UTF-8, a bare file name) as it stands in HREF="..." of a page in
// `page`'s encoding.
//   "a b.htm" -> "a%20b.htm"
[[nodiscard]] std::string PageHref(std::string_view pageName, PageEncoding page);

// Appends <A HREF="`href`">`caption`</A>; both as they are to stand in the page.
void AppendLink(std::string& out, std::string_view href, std::string_view caption);

// The id of a child page's row in its index table: unique within a run, since every child page
// has a number of its own.
//   RowAnchor(3) == "c3"
[[nodiscard]] std::string RowAnchor(std::uint64_t childNumber);

// Where the links of a child page lead. Names are bare page names (UTF-8); an empty one has no
// link.
struct ChildLinks {
    std::string_view previous;  // the child page before it in the same text
    std::string_view indexPage; // the page that holds its row
    std::uint64_t childNumber;  // which row there
    std::string_view next;      // the child page after it in the same text
    std::string_view threads;   // the thread page
};

// The line of links at the top and the end of a child page, with its CR LF:
//   <P><A HREF="Chil0000.htm">前へ</A> | <A HREF="out.htm#c1">目次</A> | <A HREF="Chil0002.htm">次へ</A></P>
[[nodiscard]] std::string ChildNavigationLine(const RunContext& run, const ChildLinks& links);

} // namespace quorvane::engine
