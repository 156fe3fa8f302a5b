#include "engine/lines/splitting.h"

#include "engine/files/file_identity.h"
#include "engine/files/page_paths.h"
#include "engine/lines/shown_text.h"
#include "engine/pages/index_table.h"
#include "engine/pages/page_framing.h"
#include "engine/pages/page_links.h"

namespace quorvane::engine {
namespace {

// Ends the child page in hand and adds its row to the index page, which is current afterwards.
// `next`: the child page after it in the text, or empty. With links between pages, the page
// gets its line of links at its end and, now that the next page is known, at its top.
void CloseChildPage(RunContext& run, SplitState& state, std::uint64_t& rowNumber,
                    std::string_view next) {
    const bool links = run.settings.NavLinks;
    if (links) {
        std::string line = ChildNavigationLine(
            run, {state.previousChild, NameOf(state.indexPage), state.childNumber, next,
                  run.threads ? std::string_view(run.threads->Name(run)) : std::string_view()});
        run.page.Write(line);
        run.page.InsertAt(state.linksAt, line);
    }
    if (!run.additions.listedPageEnd.empty())
        run.page.WriteLine(run.additions.listedPageEnd);
    WritePageEnd(run);
    run.page.Finish();
    WriteIndexRow(run, rowNumber, state.childName, run.capture,
                  links ? RowAnchor(state.childNumber) : std::string());
    EndListedPage(run, ListedRow(run, state.childName, run.capture));
    run.capture.Clear();
    ++rowNumber;
}

std::string OverwritePrompt(const std::string& childName) {
    return "自動作成ﾌｧｲﾙ[" + childName + "]が既に存在します。\r上書きしてもよろしいですか？\r" +
           "入力したデータは失われます。";
}

// The next child page name that is neither a file the run reads nor a page it has written:
// such names are passed over, as if the counter had already used them.
FileIdentity NextFreeChildPage(RunContext& run, const std::string& indexPage, std::string& name,
                               std::string& path) {
    for (;; ++run.ChildCounter) {
        name = ChildPageName(run.settings.ChildFileName, run.ChildCounter);
        path = PageBeside(indexPage, name);
        FileIdentity file = run.outputFolderNames.MayHold(name) ? run.files.Identify(path)
                                                                : run.files.IdentifyAbsent(path);
        if (!run.files.IsRead(file) && !run.files.IsWritten(file))
            return file;
    }
}

// Whether the child page may be written: an existing file only when the user agrees. A host
// that cannot ask fails the run, so that nothing published is replaced unasked or lost by a
// guessed No.
bool MayWriteChildPage(RunContext& run, const FileIdentity& file, const std::string& path,
                       const std::string& name) {
    if (!file.onDisk || !FileExists(path))
        return true;
    if (!run.host.CanAsk()) {
        run.failure.Record(RunFailure::Kind::Unasked, path, 0);
        return false;
    }
    run.host.Beep(BeepKind::Warning);
    const bool yes = run.host.AskYesNo(OverwritePrompt(name));
    // A run stopped while it asked ends there; its No is not the user's refusal.
    return run.Going() && yes;
}

} // namespace

bool SplitAtMarker(RunContext& run, SplitState& state, std::uint64_t& rowNumber) {
    const bool childInHand = state.split;
    if (state.preBlocks)
        run.page.WriteLine("</PRE>");
    if (!childInHand) {
        WriteIndexHeader(run, run.threads ? std::string_view(run.threads->Name(run))
                                          : std::string_view());
        state.beforeFirstMarker = run.capture;
        run.capture.Clear();
        state.split = true;
        // A file page whose text is split is listed for what stands before the first marker,
        // when anything does: a mail file's page is only the index of its messages.
        if (run.listedPageShowsText)
            EndListedPage(run, ListedRow(run, NameOf(state.indexPage), state.beforeFirstMarker));
        else
            DropListedPage(run);
    }
    if (run.Failed())
        return false;

    std::string name;
    std::string path;
    FileIdentity file = NextFreeChildPage(run, state.indexPage, name, path);
    const bool mayWrite = MayWriteChildPage(run, file, path, name);
    if (childInHand)
        CloseChildPage(run, state, rowNumber, mayWrite ? std::string_view(name) : "");
    if (!mayWrite) {
        state.refusedPage = path;
        return false;
    }
    if (run.Failed())
        return false;
    const std::uint64_t number = run.ChildCounter++;

    if (!run.StartPage(path, file))
        return false;
    state.previousChild = std::move(state.childName);
    state.childName = std::move(name);
    state.childNumber = number;
    if (state.title.empty())
        WritePageStart(run);
    else
        WritePageStart(run, state.title);
    state.linksAt = run.page.Position();
    BeginListedPage(run, state.childName);
    if (state.preBlocks)
        run.page.WriteLine("<PRE>");
    if (run.threads)
        run.threads->Add(state.source ? state.source->Message() : nullptr, number);
    return !run.Failed();
}

void FinishSplitText(RunContext& run, SplitState& state, std::uint64_t& rowNumber) {
    CloseChildPage(run, state, rowNumber, {});
    WriteIndexEnd(run);
}

} // namespace quorvane::engine
