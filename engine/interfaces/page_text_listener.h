#pragma once

#include "engine/interfaces/run_environment.h"

#include <string>
#include <string_view>

namespace quorvane::engine {

// A page that an index lists, as its row shows it. Texts are in the pages' encoding and not
// escaped, except a subject taken from a text's first line, which stands as the row shows it
// ("&lt" for "<"); an empty one is shown by the index as its placeholder.
struct ListedPage {
    std::string name; // the bare file name, UTF-8
    std::string subject;
    std::string sender;
    std::string date;
};

// What the run adds to its pages so that a reader reaches what a listener builds from them.
// Each is markup in the pages' encoding, as it is to stand in the page; an empty one adds
// nothing.
struct PageAdditions {
    std::string indexLine;       // a line above each index table, and below a thread page's heading
    std::string navigationStart; // before a child page's line of links
    std::string navigationItem;  // the last item of that line, after " | "
    std::string navigationEnd;   // after the line of links
    std::string listedPageEnd;   // a line at the end of each listed page, before its footer
};

// Is told what a reader sees on each page that an index lists (a child page, or a file page in
// index mode), while the run writes it, so that something beside the run (the archive's search)
// can be built from the pages without reading them back. Pages are told one at a time, in the
// order their rows stand in the indexes: a file page whose text is split, up to its first
// marker line, before its child pages.
class PageTextListener {
public:
    virtual ~PageTextListener() = default;
    // Before anything is written: what the pages of the run with the main page `mainPage` get.
    [[nodiscard]] virtual PageAdditions Additions(const std::string& mainPage) = 0;
    // A listed page starts.
    virtual void BeginPage(std::string_view name) = 0;
    // A text the page shows: a line as the reader sees it, in the pages' encoding, not escaped.
    virtual void AddText(std::string_view text) = 0;
    // The page in hand is complete; `row` is what its index row shows.
    virtual void EndPage(const ListedPage& row) = 0;
    // The page in hand will not be written after all (the run failed while writing it).
    virtual void DropPage() = 0;
    // Every page of the run is written, the main page `mainPage` last, which is not yet in
    // place: write what was built from them beside it, through `files`, while the run still
    // holds the folder. Returns 0 or an errno value, with `failedPath` the file that failed.
    [[nodiscard]] virtual int Finish(PageFiles& files, const std::string& mainPage,
                                     std::string& failedPath) = 0;
};

} // namespace quorvane::engine
