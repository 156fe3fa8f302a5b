#pragma once

#include "engine/run_context.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::engine {

// Links between the pages of a run. Pages lie in one folder, so a link names a bare page name.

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
