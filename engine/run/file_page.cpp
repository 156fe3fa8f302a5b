/*
 * Writes index mode's per-input pages. FilePageName picks a free name beside the main page.
 * WriteFilePage writes the input into that page, as mail or as plain text, then adds its row to
 * the main index and to the listed pages.
 */
#include "engine/run/file_page.h"

#include "engine/files/page_paths.h"
#include "engine/lines/line_conversion.h"
#include "engine/lines/shown_text.h"
#include "engine/pages/index_table.h"
#include "engine/pages/page_framing.h"

namespace quorvane::engine {
namespace {

bool IsTaken(const RunContext& run, const std::string& name) {
    return run.IsTaken(PageBeside(run.settings.OutFile, name));
}

} // namespace

std::string FilePageName(const RunContext& run, const std::string& inputPath,
                         std::uint64_t fileNumber) {
    const std::string stem = FilePageStem(inputPath);
    std::string name = stem + ".htm";
    if (!IsTaken(run, name))
        return name;
    const std::string numbered = stem + "-" + std::to_string(fileNumber);
    name = numbered + ".htm";
    // Suffixes start at 2: with "x.htm" and "x-2.htm" taken, fileNumber 2 gives "x-2-2.htm", then
    // "x-2-3.htm".
    for (std::uint64_t k = 2; IsTaken(run, name); ++k)
        name = numbered + "-" + std::to_string(k) + ".htm";
    return name;
}

void WriteFilePage(RunContext& run, const std::string& inputPath, std::uint64_t fileNumber) {
    // Clearing first leaves run.capture with only this input's captures, which a plain unsplit
    // text uses for its row.
    run.capture.Clear();
    const std::string name = FilePageName(run, inputPath, fileNumber);
    const std::string path = PageBeside(run.settings.OutFile, name);

    if (!run.StartPage(path))
        return;
    const std::string title = PageTitleFor(run, inputPath);
    WritePageStart(run, title);
    BeginListedPage(run, name);
    if (run.threads)
        run.threads->Begin(path, title);
    // Rows for this page's children are numbered from 1 in each file page.
    std::uint64_t rowNumber = 1;
    const bool mail = run.settings.MailMode;
    ConvertedText text = mail ? run.mail->ConvertMail(run, {inputPath}, path, rowNumber, {})
                              : ConvertText(run, inputPath, path, rowNumber);
    if (run.threads)
        run.threads->Write(run);
    // A failed conversion leaves the page without its end and adds no row.
    if (run.Failed())
        return;
    if (!run.additions.listedPageEnd.empty())
        run.page.WriteLine(run.additions.listedPageEnd);
    WritePageEnd(run);
    if (!run.page.Finish())
        return;

    // A split text's own captures went into its child rows; its row here shows what stood
    // before its first marker line. A mail file is listed by its first message.
    const CaptureState& row = mail         ? text.firstMessage
                              : text.split ? text.beforeFirstMarker
                                           : run.capture;
    // After Finish the main page is current again, so the row goes into the main index.
    WriteIndexRow(run, fileNumber, name, row);
    EndListedPage(run, ListedRow(run, name, row));
}

} // namespace quorvane::engine
