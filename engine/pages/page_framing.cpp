/*
 * Frames every page. WritePageStart writes the head (classic or HTML5), the BODY and font lines
 * and the header file, and WritePageEnd writes the footer lines, the footer file and the closing
 * HTML tag. Both write into run.page from the run's texts and settings. Header and footer files go
 * through CopyIncludeFile, which records a read failure in run.failure and writes nothing once the
 * run has failed.
 */
#include "engine/pages/page_framing.h"

#include "engine/files/page_paths.h"
#include "engine/interfaces/text_source.h"
#include "engine/pages/html5_form.h"
#include "engine/pages/product_comment.h"
#include "engine/texts/page_encoding.h"
#include "engine/texts/prefix_list.h"

#include <cstdio>
#include <memory>

namespace quorvane::engine {
namespace {

// Writes name, then the quoted prefix and value, then a blank, or nothing when the value is empty:
// BackCol "FFFFFF" gives BGCOLOR="#FFFFFF" followed by a blank.
void WriteBodyAttribute(PageWriter& page, std::string_view name, std::string_view prefix,
                        const std::string& value) {
    if (value.empty())
        return;
    page.Write(name);
    page.Write("\"");
    page.Write(prefix);
    page.Write(value);
    page.Write("\" ");
}

void WriteQuotedLine(PageWriter& page, std::string_view start, const std::string& value) {
    page.Write(start);
    page.Write("\"");
    page.Write(value);
    page.WriteLine("\">");
}

// "<H4><FONT SIZE=2>更新日：10-03-1996  09:05:00</FONT><BR>"
void WriteUpdateStamp(RunContext& run) {
    // tm_mon counts from 0 and tm_year from 1900, so 9 and 96 become "10" and "1996"; the 64 bytes
    // hold the fixed-width stamp and its closing tags.
    std::tm now = run.LocalTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d  %02d:%02d:%02d</FONT><BR>",
                  now.tm_mon + 1, now.tm_mday, now.tm_year + 1900, now.tm_hour, now.tm_min,
                  now.tm_sec);
    run.page.Write(run.text.StampStart);
    run.page.WriteLine(stamp);
}

} // namespace

bool DeclaresCharset(const ConversionSettings& settings) {
    return settings.CharsetMeta || settings.PageCode == PageEncoding::Utf8 || settings.MailMode;
}

std::string PageTitleFor(const RunContext& run, std::string_view input) {
    // A set title wins in every mode; only mail mode falls back to the input's name.
    if (!run.text.Title.empty() || !run.settings.MailMode)
        return run.text.Title;
    std::string title;
    AppendEscaped(EncodeForPage(NameOf(input), run.settings.PageCode), title);
    return title;
}

void WriteCharsetDeclaration(RunContext& run) {
    if (!DeclaresCharset(run.settings))
        return;
    run.page.Write("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=");
    run.page.Write(CharsetName(run.settings.PageCode));
    run.page.WriteLine("\">");
}

void WritePageHead(RunContext& run, std::string_view title) {
    // The HTML5 head is written whole by WriteHtml5PageHead, so the classic comment, HEAD and
    // charset lines are skipped.
    if (IsHtml5(run)) {
        WriteHtml5PageHead(run, title);
        return;
    }
    PageWriter& page = run.page;
    WriteProductComment(run);
    page.WriteLine("<HTML>");
    page.WriteLine("<HEAD>");
    WriteCharsetDeclaration(run);
    page.Write("<TITLE>");
    page.Write(title);
    page.WriteLine("</TITLE>");
    page.WriteLine("</HEAD>");
}

void WriteBodyStart(RunContext& run) {
    const EncodedSettings& t = run.text;
    PageWriter& page = run.page;
    // When none of the six is set, the BODY line is left out rather than written as an empty
    // "<BODY >".
    bool anyBodyAttribute = !(t.PictName.empty() && t.BackCol.empty() && t.TextCol.empty() &&
                              t.LinkCol.empty() && t.LinkCol1.empty() && t.LinkCol2.empty());
    if (anyBodyAttribute) {
        page.Write("<BODY ");
        WriteBodyAttribute(page, "BACKGROUND=", "", t.PictName);
        WriteBodyAttribute(page, "BGCOLOR=", "#", t.BackCol);
        WriteBodyAttribute(page, "TEXT=", "#", t.TextCol);
        WriteBodyAttribute(page, "LINK=", "#", t.LinkCol);
        WriteBodyAttribute(page, "VLINK=", "#", t.LinkCol1);
        WriteBodyAttribute(page, "ALINK=", "#", t.LinkCol2);
        page.WriteLine(">");
    }
    if (!t.FontText.empty())
        WriteQuotedLine(page, "<FONT FACE=", t.FontText);
    if (!t.BaseSize.empty() && !IsHtml5(run))
        WriteQuotedLine(page, "<BASEFONT size=", t.BaseSize);
}

void CopyIncludeFile(RunContext& run, const std::string& path) {
    // Once the run has failed, no more header or footer text is copied into a page.
    if (run.Failed())
        return;
    int error = 0;
    std::unique_ptr<TextSource> reader =
        run.sources.Open(path, TextRole::Include, run.textOptions, error);
    if (!reader) {
        run.failure.Record(RunFailure::Kind::Read, path, error);
        return;
    }
    std::string_view line;
    while (reader->Next(line)) {
        // A stamp line is replaced whole: whatever follows "<UpDate>" on it is not written.
        if (BeginsWith(line, "<UpDate>"))
            WriteUpdateStamp(run);
        else
            run.page.WriteLine(line);
    }
    // Next returning false can mean either the end or an error, so the reader's Error is checked
    // after the loop; lines already copied stay in the page.
    if (reader->Error() != 0)
        run.failure.Record(RunFailure::Kind::Read, path, reader->Error());
}

void WriteFooterLines(RunContext& run) {
    run.page.WriteLine(run.text.FutText);
    for (const std::string& line : run.text.FutList)
        run.page.WriteLine(line);
}

// The title setting serves as the title here, without the mail-mode fallback that PageTitleFor
// gives.
void WritePageStart(RunContext& run) {
    WritePageStart(run, run.text.Title);
}

void WritePageStart(RunContext& run, std::string_view title) {
    WritePageHead(run, title);
    WriteBodyStart(run);
    // The header file comes after the BODY and font lines, so its text sits inside them.
    if (!run.settings.HedName.empty())
        CopyIncludeFile(run, run.settings.HedName);
}

void WritePageEnd(RunContext& run) {
    WriteFooterLines(run);
    if (!run.settings.FutName.empty())
        CopyIncludeFile(run, run.settings.FutName);
    run.page.WriteLine("</HTML>");
}

} // namespace quorvane::engine
