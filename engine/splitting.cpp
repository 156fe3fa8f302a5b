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
    run.page.Close();
    run.page.OpenForAppending(state.indexPage);
    WriteIndexRow(run, rowNumber, state.childName, run.capture);
    run.capture.Clear();
    ++rowNumber;
}

std::string OverwritePrompt(const std::string& childName) {
    return "自動作成ﾌｧｲﾙ[" + childName + "]が既に存在します。\r上書きしてもよろしいですか？\r" +
           "入力したデータは失われます。";
}

// Whether the child page may be opened: a page the run itself reads or has written is never
// written over, and an existing file only when the user agrees.
bool MayWriteChildPage(RunContext& run, const std::string& path, const std::string& name) {
    FileIdentity file = run.files.Identify(path);
    if (run.files.IsRead(file) || run.files.IsWritten(file))
        return false;
    if (!file.onDisk || !FileExists(path))
        return true;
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

    std::string name = ChildPageName(run.settings.ChildFileName, run.ChildCounter);
    std::string path = PageBeside(state.indexPage, name);
    if (!MayWriteChildPage(run, path, name))
        return false;
    ++run.ChildCounter;

    run.page.Close();
    if (!run.OpenNewPage(path))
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
