/*
 * Writes an index page's thread page. Begin resets the collection for an index page, Name picks a
 * free page name and registers it with the run, and Write turns the visit order of MessageThreads
 * into nested lists. Write does nothing unless Name was asked for first, so an index page that
 * never asked gets no thread page.
 */
#include "archive/thread_page.h"

#include "engine/files/page_paths.h"
#include "engine/lines/text_links.h"
#include "engine/pages/page_framing.h"
#include "engine/pages/page_links.h"
#include "engine/texts/page_encoding.h"

#include <algorithm>

namespace quorvane::archive {

using namespace engine;

namespace {

// Writes `text` escaped, its mail addresses hidden when the run hides them.
void WriteShown(RunContext& run, std::string_view text, std::string& hidden) {
    if (!run.hidesAddresses) {
        run.page.WriteEscaped(text);
        return;
    }
    // `hidden` is a buffer the caller reuses for every text it writes.
    hidden.clear();
    AppendHidingAddresses(text, run.settings.PageCode, hidden);
    run.page.WriteEscaped(hidden);
}

// Each item is the subject linked to its child page (or the NoSubject caption), then " / " and the
// sender only when there is one, then " / " and the date (or the NoDate caption). The date is
// escaped but never has addresses hidden.
void WriteItem(RunContext& run, const MessageThreads::Message& message, std::string& hidden) {
    PageWriter& page = run.page;
    const std::string child = ChildPageName(run.settings.ChildFileName, message.page);
    page.Write("<LI><A HREF=\"");
    page.Write(PageHref(child, run.settings.PageCode));
    page.Write("\">");
    if (message.subject.empty())
        page.Write(run.text.NoSubject);
    else
        WriteShown(run, message.subject, hidden);
    page.Write("</A>");
    if (!message.from.empty()) {
        page.Write(" / ");
        WriteShown(run, message.from, hidden);
    }
    page.Write(" / ");
    if (message.date.empty())
        page.Write(run.text.NoDate);
    else
        page.WriteEscaped(message.date);
    page.EndLine();
}

} // namespace

void ThreadPage::Begin(const std::string& indexPage, std::string title) {
    indexPage_ = indexPage;
    title_ = std::move(title);
    name_.clear();
    messages_.Clear();
}

const std::string& ThreadPage::Name(RunContext& run) {
    if (!name_.empty())
        return name_;
    std::string_view indexName = NameOf(indexPage_);
    const std::string stem(indexName.substr(0, indexName.rfind('.')));
    name_ = stem + "-threads.htm";
    // Each name is tried until the run neither reads nor has written that path. Registering it as
    // written makes later IsTaken checks by other pages see it.
    for (std::uint64_t k = 2; run.IsTaken(PageBeside(indexPage_, name_)); ++k)
        name_ = stem + "-threads-" + std::to_string(k) + ".htm";
    run.files.AddWritten(PageBeside(indexPage_, name_));
    return name_;
}

void ThreadPage::Write(RunContext& run) {
    // An empty name means Name was never asked for.
    if (name_.empty() || run.Failed())
        return;
    if (!run.StartPage(PageBeside(indexPage_, name_)))
        return;
    PageWriter& page = run.page;
    WritePageStart(run, title_);
    std::string back = "<P>";
    AppendLink(back, PageHref(NameOf(indexPage_), run.settings.PageCode), run.text.IndexCaption);
    back += "</P>";
    page.WriteLine(back);
    page.Write("<H2>");
    page.Write(run.text.ThreadCaption);
    page.WriteLine("</H2>");
    if (!run.additions.indexLine.empty())
        page.WriteLine(run.additions.indexLine);

    // A reply's list stands inside the item of the message it answers.
    page.WriteLine("<UL>");
    // `nested` counts the lists opened inside the outer one. For example, going from depth 3 back
    // to depth 0 closes three lists.
    std::size_t nested = 0;
    std::string hidden;
    messages_.ForEach([&](const MessageThreads::Message& message, std::size_t depth) {
        // A long list is where a stopped run would otherwise linger.
        if (!run.Going())
            return;
        // A reply deeper than the limit is listed at the limit, level with its parent. For
        // example, depths 17 and 20 are both listed at 16.
        depth = std::min(depth, kThreadNestingLimit);
        for (; nested < depth; ++nested)
            page.WriteLine("<UL>");
        for (; nested > depth; --nested)
            page.WriteLine("</UL>");
        WriteItem(run, message, hidden);
    });
    // This also closes the lists of a run that stopped partway, so the page's lists stay balanced.
    for (; nested > 0; --nested)
        page.WriteLine("</UL>");
    page.WriteLine("</UL>");
    // The messages' texts wait in a temporary file: a page without them is not put in place.
    if (int error = messages_.Error(); error != 0)
        run.failure.Record(RunFailure::Kind::Write, PageBeside(indexPage_, name_), error);
    WritePageEnd(run);
    page.Finish();
}

} // namespace quorvane::archive
