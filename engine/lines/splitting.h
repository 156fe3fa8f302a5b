#pragma once

#include "engine/context/run_context.h"
#include "engine/interfaces/capture_state.h"
#include "engine/interfaces/text_source.h"

#include <cstdint>
#include <string>

namespace quorvane::engine {

// How far one text has been split into child pages.
struct SplitState {
    SplitState(std::string indexPagePath, const TextSource* textSource)
        : indexPage(std::move(indexPagePath)), source(textSource) {}

    std::string indexPage;    // the page that holds the text's index table
    const TextSource* source; // the text, while it is read: the message of a marker line
    bool split = false;      // a marker line has been met
    std::string childName;   // the child page in hand, a bare name
    std::uint64_t childNumber = 0; // its number, from ChildCounter
    std::string previousChild;     // the child page before it in this text, or empty
    std::uint64_t linksAt = 0;     // where its first line of links goes, once known
    std::string refusedPage; // the child page the user would not have overwritten
    // Whether the split step ends the page in hand with "</PRE>" and starts the next with
    // "<PRE>": mail pages lay out their messages themselves.
    bool preBlocks = true;
    // The title of the next child page, as it stands in TITLE; empty: the title setting.
    std::string title;
    // What the text captured before its first marker line: the text's own row in the main
    // index shows it in index mode.
    CaptureState beforeFirstMarker;
};

// The split step at a marker line: ends the page in hand (the text's first part, or the last
// child page with its row in the index), then starts the next child page with its page start
// and "<PRE>". A child page name that is a file the run reads or a page it has already written
// is passed over for the next number; an existing file is overwritten only when the user says
// so, and a host that cannot ask fails the run. The next page is settled before the page in
// hand ends, so that its links can lead there. Returns false when the text must end here: the
// user refused (`refusedPage` says which page), or the run failed.
[[nodiscard]] bool SplitAtMarker(RunContext& run, SplitState& state, std::uint64_t& rowNumber);

// After the last line of a split text (its "</PRE>" written): ends the last child page, adds
// its row and closes the index table. The index page is current afterwards.
void FinishSplitText(RunContext& run, SplitState& state, std::uint64_t& rowNumber);

} // namespace quorvane::engine
