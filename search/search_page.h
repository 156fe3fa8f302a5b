#pragma once

#include "engine/interfaces/page_text_listener.h"
#include "engine/texts/page_encoding.h"

#include <string>
#include <string_view>

namespace quorvane::search {

struct SearchPageTexts;

// The search boxes and the marking script the pages of a run carry, in the pages' encoding.
// A box is a form that opens the search page `searchPage` with the query as "?q=", sent in
// UTF-8 whatever the pages' encoding, so that it works without a script; the search page reads
// the query from there or from "#q=". Listed pages load the folder's marking script, which
// marks the query that a result link hands them.
[[nodiscard]] engine::PageAdditions PageAdditionsFor(engine::PageEncoding pages,
                                                     const std::string& searchPage,
                                                     const std::string& folder,
                                                     const SearchPageTexts& texts);

// The search page, in UTF-8: a labelled box, the status line that announces the number of
// results, the result list, a note for browsers without JavaScript, and the scripts that load
// the index from `folder`. `indexPage` is the page it leads back to.
[[nodiscard]] std::string SearchPageHtml(std::string_view indexPage, const std::string& folder,
                                         const SearchPageTexts& texts);

} // namespace quorvane::search
