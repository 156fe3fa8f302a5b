#include "engine/splitting.h"

#include "engine/file_identity.h"
#include "engine/index_table.h"
#include "engine/page_framing.h"
#include "engine/page_paths.h"

namespace quorvane::engine {
namespace {

// Ends the child page in hand and adds its row to the index page, which is current afterwards.
void CloseChildPage(RunContext& run, SplitState& state, std::uint64_t& rowNumber) {
    WritePageEnd(run);
    run.page.Finish();
    WriteIndexRow(run, rowNumber, state.childName, run.capture);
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
    return run.host.AskYesNo(OverwritePrompt(name));
}

} // namespace

bool SplitAtMarker(RunContext& run, SplitState& state, std::uint64_t& rowNumber) {
    if (!state.split) {
        run.page.WriteLine("</PRE>");
        WriteIndexHeader(run);
        state.beforeFirstMarker = run.capture;
        run.capture.Clear();
        state.split = true;
    } else {
        run.page.WriteLine("</PRE>");
        CloseChildPage(run, state, rowNumber);
    }
    if (run.Failed())
        return false;

    std::string name;
    std::string path;
    FileIdentity file = NextFreeChildPage(run, state.indexPage, name, path);
    if (!MayWriteChildPage(run, file, path, name)) {
        state.refusedPage = path;
        return false;
    }
    ++run.ChildCounter;

    if (!run.StartPage(path, file))
        return false;
    state.childName = std::move(name);
    WritePageStart(run);
    run.page.WriteLine("<PRE>");
    return !run.Failed();
}

void FinishSplitText(RunContext& run, SplitState& state, std::uint64_t& rowNumber) {
    CloseChildPage(run, state, rowNumber);
    WriteIndexEnd(run);
}

} // namespace quorvane::engine
