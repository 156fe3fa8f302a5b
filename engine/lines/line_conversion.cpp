#include "engine/lines/line_conversion.h"

#include "engine/interfaces/text_source.h"
#include "engine/lines/shown_text.h"
#include "engine/lines/splitting.h"
#include "engine/lines/text_links.h"
#include "engine/texts/page_encoding.h"

#include <memory>

namespace quorvane::engine {
namespace {

// A captured value ends up as a cell or a link text of an index row. Of a line without end in
// sight only its start is kept, so that the line is not held in memory a second time.
constexpr std::size_t kCaptureLimit = 1024 * 1024;

std::string_view Capped(std::string_view text, PageEncoding page) {
    return text.substr(0, PagePrefix(text, kCaptureLimit, page));
}

std::size_t CountLeadingBlanks(std::string_view line) {
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ')
        ++blanks;
    return blanks;
}

// Fills `field` from the first entries of `prefixes` that `body` begins with, while it is
// still empty: a bare "Date:" line leaves it empty and lets a later entry, or line, fill it.
void CaptureAfterPrefix(const PrefixList& prefixes, std::string_view body, PageEncoding page,
                        std::string& field) {
    for (int i = prefixes.Find(body); i >= 0 && field.empty();
         i = prefixes.Find(body, static_cast<std::size_t>(i) + 1))
        field.assign(Capped(body.substr(prefixes.Entry(i).size()), page));
}

// Whether `body` holds nothing but the characters of the rule `prefix` (and blanks), so that
// replacing it with the rule's markup loses no word: "----------" for the rule "-----", but
// not "-----Original Message-----". Compared byte by byte, which for the rules' characters
// (ASCII or whole characters of the page's encoding) is what matters.
bool OnlyRuleCharacters(std::string_view body, std::string_view prefix) {
    for (char c : body)
        if (c != ' ' && c != '\t' && prefix.find(c) == std::string_view::npos)
            return false;
    return true;
}

// A line with its URLs and mail addresses made links, or its addresses hidden. Kept apart, so
// that the usual line, written only escaped, costs no call. A message's body always gets its
// links, as readers of mail archives expect.
[[gnu::noinline]] void WriteMarkedTextLine(const RunContext& run, PageWriter& page,
                                           std::string_view line, bool mail) {
    if (run.hidesAddresses)
        WriteHidingAddresses(page, line, run.settings.PageCode, run.settings.TextLinks || mail);
    else
        WriteWithLinks(page, line, run.settings.PageCode);
}

// Writes a converted text line escaped, with its URLs and mail addresses made links, or its
// addresses hidden, when the run asks for that.
inline void WriteTextLine(const RunContext& run, PageWriter& page, std::string_view line,
                          bool mail) {
    if (run.marksText || mail)
        WriteMarkedTextLine(run, page, line, mail);
    else
        page.WriteEscaped(line);
}

// A line that is neither empty, blank-only nor a marker: rules, escaping, skipping, capture.
// `body` is the line without its leading blanks; every test looks at the unescaped body. What
// is captured only ever shows in index rows, so a run that writes none captures nothing.
// `lead()` writes what goes before whatever stands for the line, if anything does. A line of a
// message's body (`mail`) is never skipped, and a rule replaces it only when it holds nothing
// but the rule's characters: the lists were written for texts, and a mail's words are its own.
template <typename Lead>
void ConvertLine(RunContext& run, std::string_view line, std::string_view body, Lead&& lead,
                 bool mail = false) {
    const EncodedSettings& t = run.text;
    PageWriter& page = run.page;
    CaptureState& capture = run.capture;

    if (!t.Text1.empty() && BeginsWith(body, t.Text1) &&
        (!mail || OnlyRuleCharacters(body, t.Text1))) {
        lead();
        page.WriteLine(t.Text2);
        return;
    }
    for (int rule = t.List1.Find(body); rule >= 0;
         rule = mail ? t.List1.Find(body, static_cast<std::size_t>(rule) + 1) : -1) {
        if (mail && !OnlyRuleCharacters(body, t.List1.Entry(rule)))
            continue;
        lead();
        page.WriteLine(t.List2[rule]);
        return;
    }
    if (!mail && run.settings.SkipCheck && t.SkipList.Find(body) >= 0)
        return;
    const bool capturing = run.capturing;
    const PageEncoding pageCode = run.settings.PageCode;
    if (capturing && capture.FirstLine.empty())
        AppendEscaped(Capped(line, pageCode), capture.FirstLine);
    if (int subject = t.SubjectList.Find(body); subject >= 0) {
        lead();
        page.Write("<HR NOSHADE SIZE=1><B><I>");
        WriteTextLine(run, page, line, mail);
        page.WriteLine("</I></B><HR NOSHADE SIZE=1>");
        if (TellsShownText(run))
            NoteTextLine(run, line);
        if (capturing && capture.Subject.empty())
            capture.Subject.assign(
                Capped(body.substr(t.SubjectList.Entry(subject).size()), pageCode));
        return;
    }
    if (capturing && capture.Date.empty())
        CaptureAfterPrefix(t.DateList, body, pageCode, capture.Date);
    if (capturing && capture.Sender.empty())
        CaptureAfterPrefix(t.SendNameList, body, pageCode, capture.Sender);
    lead();
    WriteTextLine(run, page, line, mail);
    page.EndLine();
    if (TellsShownText(run))
        NoteTextLine(run, line);
}

// Nothing goes before a line of a text.
struct NoLead {
    void operator()() const {}
};

std::int64_t LineProgressMaximum(std::int64_t lineCount) {
    return lineCount == 0 ? 2 : lineCount + 1;
}

} // namespace

ConvertedText ConvertText(RunContext& run, const std::string& path, const std::string& indexPage,
                          std::uint64_t& rowNumber) {
    ConvertedText result;
    std::int64_t lineCount = 0;
    int error = 0;
    if (!run.sources.CountLines(path, TextRole::Input, run.textOptions, lineCount, error)) {
        run.failure.Record(RunFailure::Kind::Read, path, error);
        return result;
    }
    const std::int64_t maximum = LineProgressMaximum(lineCount);
    run.host.SetLineProgress(0, maximum);

    std::unique_ptr<TextSource> reader =
        run.sources.Open(path, TextRole::Input, run.textOptions, error);
    if (!reader) {
        run.failure.Record(RunFailure::Kind::Read, path, error);
        return result;
    }
    run.page.WriteLine("<PRE>");

    SplitState split(indexPage, reader.get());
    bool refused = false;
    std::int64_t progress = 0;
    std::string_view line;
    while (run.Going() && reader->Next(line)) {
        run.host.SetLineProgress(++progress, maximum);
        if (line.empty()) {
            run.page.EndLine();
            NoteBlankLine(run);
            continue;
        }
        std::size_t blanks = CountLeadingBlanks(line);
        if (blanks == line.size()) {
            run.page.WriteLine(line);
            NoteBlankLine(run);
            continue;
        }
        std::string_view body = line.substr(blanks);
        if (run.splitting && BeginsWith(body, run.text.SepCheckText)) {
            if (!SplitAtMarker(run, split, rowNumber)) {
                // Refused: nothing more of this text is read or written, and its index table
                // stays without its closing lines.
                refused = !run.Failed();
                if (refused)
                    run.cutShort.push_back({path, split.refusedPage});
                break;
            }
            if (run.settings.SepLineDel)
                continue;
        }
        ConvertLine(run, line, body, NoLead());
    }
    if (reader->Error() != 0)
        run.failure.Record(RunFailure::Kind::Read, path, reader->Error());
    reader.reset();
    split.source = nullptr;

    result.split = split.split;
    result.beforeFirstMarker = std::move(split.beforeFirstMarker);
    if (run.Failed() || refused)
        return result;
    run.page.WriteLine("</PRE>");
    if (split.split)
        FinishSplitText(run, split, rowNumber);
    return result;
}

void ConvertMessageLine(RunContext& run, std::string_view line, std::string_view quote) {
    PageWriter& page = run.page;
    const std::size_t blanks = CountLeadingBlanks(line);
    if (blanks == line.size()) {
        page.Write(quote);
        page.WriteLine(line);
        NoteBlankLine(run);
        return;
    }
    ConvertLine(run, line, line.substr(blanks), [&page, quote] { page.Write(quote); }, true);
}

} // namespace quorvane::engine
