/*
 * Writes an index table in three calls that must come in order: WriteIndexHeader writes the rule,
 * the list, the optional scrolling block, the table opening and the caption row; WriteIndexRow
 * adds one row per page; WriteIndexEnd closes them in reverse order. Each call reads IsHtml5 on
 * its own, so the page form must stay the same between the calls, or the scrolling block is left
 * open or closed twice.
 */
#include "engine/pages/index_table.h"

#include "engine/pages/html5_form.h"
#include "engine/pages/page_links.h"
#include "engine/texts/page_encoding.h"

#include <charconv>

namespace quorvane::engine {
namespace {

// The rule above and below the table, shared by the header and the end so that both match.
constexpr std::string_view kTableRule = "<HR NOSHADE SIZE=2 WIDTH=100% ALIGN=CENTER>";

// An empty capture gets the placeholder, written raw because it is page text already; a captured
// value is escaped.
void WriteEscapedOr(PageWriter& page, const std::string& captured, std::string_view placeholder) {
    if (captured.empty())
        page.Write(placeholder);
    else
        page.WriteEscaped(captured);
}

} // namespace

void WriteIndexHeader(RunContext& run, std::string_view threadPage) {
    PageWriter& page = run.page;
    page.WriteLine(kTableRule);
    if (!threadPage.empty()) {
        std::string line = "<P>";
        AppendLink(line, PageHref(threadPage, run.settings.PageCode), run.text.ThreadCaption);
        line += "</P>";
        page.WriteLine(line);
    }
    if (!run.additions.indexLine.empty())
        page.WriteLine(run.additions.indexLine);
    page.WriteLine("<UL>");
    if (IsHtml5(run))
        page.WriteLine(kScrollingTableStart);
    page.WriteLine("<TABLE BORDER=\"2\" CELLPADDING=\"2\">");
    page.Write("<TR><TD><CENTER> No. </CENTER></TD><TD><CENTER>");
    page.Write(run.text.SendNameCaption);
    page.Write("</CENTER></TD><TD><CENTER>");
    page.Write(run.text.DateCaption);
    page.Write("</CENTER></TD><TD><CENTER>");
    page.Write(run.text.SubjectCaption);
    page.WriteLine("</CENTER></TD></TR>");
}

void WriteIndexRow(RunContext& run, std::uint64_t number, std::string_view pageName,
                   const CaptureState& capture, std::string_view anchor) {
    PageWriter& page = run.page;
    // 24 bytes hold the 20 digits of the largest uint64_t.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    const PageEncoding pageCode = run.settings.PageCode;

    const bool html5 = IsHtml5(run);
    // An anchor such as RowAnchor(3), "c3", becomes the row's ID, so a child page can link to
    // "#c3".
    if (anchor.empty()) {
        page.Write("<TR>");
    } else {
        page.Write("<TR ID=\"");
        page.Write(anchor);
        page.Write("\">");
    }
    page.Write(html5 ? "<TD>" : "<TD><RIGHT>");
    page.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    page.Write(html5 ? "</TD><TD>" : "</RIGHT></TD><TD>");
    // A message says what it is: what it lacks is named as such.
    const bool mail = run.settings.MailMode;
    using std::string_view;
    WriteEscapedOr(page, capture.Sender,
                   mail ? string_view(run.text.NoSender) : string_view("??????????"));
    page.Write("</TD><TD>");
    WriteEscapedOr(page, capture.Date,
                   mail ? string_view(run.text.NoDate) : string_view("?\?/?\?/??"));
    page.Write("</TD><TD><A HREF=\"");
    page.Write(PageHref(pageName, pageCode));
    page.Write("\">");
    // Outside mail mode a missing subject falls back to the first line and then to the page name.
    // In mail mode a missing subject shows NoSubject instead.
    if (!capture.Subject.empty())
        page.WriteEscaped(capture.Subject);
    else if (mail)
        page.Write(run.text.NoSubject);
    else if (!capture.FirstLine.empty())
        page.Write(capture.FirstLine);
    else
        page.WriteEscaped(EncodeForPage(pageName, pageCode));
    page.WriteLine("</A></TD></TR>");
}

void WriteIndexEnd(RunContext& run) {
    run.page.WriteLine("</TABLE>");
    if (IsHtml5(run))
        run.page.WriteLine(kScrollingTableEnd);
    run.page.WriteLine("</UL>");
    run.page.WriteLine(kTableRule);
}

} // namespace quorvane::engine
