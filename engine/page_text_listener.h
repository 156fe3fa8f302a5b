#pragma once

#include "engine/run_environment.h"

#include <string>
#include <string_view>

namespace quorvane::engine {

// A page that an index lists, as its row shows it. Texts are in the pages' encoding and not
// escaped; an empty one is shown by the index as its placeholder.
struct ListedPage {
    std::string name; // the bare file name, UTF-8
    std::string subject;
    std::string sender;
    std::string date;
};

// Is told what a reader sees on each page that an index lists (a child page, or a file page in
// index mode), while the run writes it, so that something beside the run (the archive's search)
// can be built from the pages without reading them back. Pages are told in the order their rows
// stand in the index.
class PageTextListener {
public:
    virtual ~PageTextListener() = default;
    // A listed page starts.
    virtual void BeginPage(std::string_view name) = 0;
    // A text the page shows: a line as the reader sees it, in the pages' encoding, not escaped.
    virtual void AddText(std::string_view text) = 0;
    // The page in hand is complete; `row` is what its index row shows.
    virtual void EndPage(const ListedPage& row) = 0;
    // The page in hand will not be written after all (the user would not have it overwritten).
    virtual void DropPage() = 0;
    // Every page of the run is written, the main page `mainPage` among them: write what was
    // built from them beside it, through `files`, while the run still holds the folder. Returns
    // 0 or an errno value.
    [[nodiscard]] virtual int Finish(PageFiles& files, const std::string& mainPage) = 0;
};

} // namespace quorvane::engine
