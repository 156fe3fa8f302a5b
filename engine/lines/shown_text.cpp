/*
 * Tells the run's page-text listener what each listed page shows, gated by listedPageInHand:
 * BeginListedPage sets it, EndListedPage or DropListedPage clears it, and each Note call in
 * between adds a line. Lines needing assembly reuse the run's shownScratch buffer.
 */
#include "engine/lines/shown_text.h"

#include "engine/lines/text_links.h"

#include <cstring>

namespace quorvane::engine {

void BeginListedPage(RunContext& run, std::string_view name) {
    if (!run.pageTexts)
        return;
    // A page still in hand when the next begins is dropped, not ended, so it gets no row.
    DropListedPage(run);
    run.pageTexts->BeginPage(name);
    run.listedPageInHand = true;
    run.listedPageShowsText = false;
}

void EndListedPage(RunContext& run, const ListedPage& row) {
    if (!run.listedPageInHand)
        return;
    run.pageTexts->EndPage(row);
    run.listedPageInHand = false;
}

void DropListedPage(RunContext& run) {
    if (!run.listedPageInHand)
        return;
    run.pageTexts->DropPage();
    run.listedPageInHand = false;
}

void NoteTextLine(RunContext& run, std::string_view line) {
    if (!run.listedPageInHand)
        return;
    run.listedPageShowsText = true;
    // Only a line with an "@" can hold an address, so any other line is told as it stands, without
    // a copy.
    if (run.hidesAddresses && std::memchr(line.data(), '@', line.size()) != nullptr) {
        run.shownScratch.clear();
        AppendHidingAddresses(line, run.settings.PageCode, run.shownScratch);
        run.pageTexts->AddText(run.shownScratch);
        return;
    }
    run.pageTexts->AddText(line);
}

void NoteBlankLine(RunContext& run) {
    if (run.listedPageInHand)
        run.pageTexts->AddText(std::string_view());
}

void NoteShownLine(RunContext& run, std::initializer_list<std::string_view> parts) {
    if (!run.listedPageInHand)
        return;
    run.listedPageShowsText = true;
    std::string& line = run.shownScratch;
    line.clear();
    for (std::string_view part : parts)
        line += part;
    run.pageTexts->AddText(line);
}

ListedPage ListedRow(const RunContext& run, std::string_view name, const CaptureState& capture) {
    ListedPage row;
    row.name = name;
    // Outside mail mode a text without a subject line is listed by its first line; in mail mode
    // the subject stays empty.
    row.subject =
        capture.Subject.empty() && !run.settings.MailMode ? capture.FirstLine : capture.Subject;
    row.sender = capture.Sender;
    row.date = capture.Date;
    return row;
}

} // namespace quorvane::engine
