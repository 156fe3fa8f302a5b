#include "archive/mail_conversion.h"

#include "archive/attachment_names.h"
#include "archive/saved_attachments.h"
#include "engine/lines/shown_text.h"
#include "engine/lines/splitting.h"
#include "engine/lines/text_links.h"
#include "engine/pages/html5_form.h"
#include "engine/texts/cp932.h"
#include "engine/texts/page_encoding.h"
#include "engine/texts/utf8_text.h"

#include <algorithm>
#include <memory>

namespace quorvane::archive {

using namespace engine;

namespace {

// One level of a forwarded message in the classic form: ">" (as pages write it) and a blank.
constexpr std::string_view kQuoteLevel = "&gt ";
// What stands before each message of a page that holds several.
constexpr std::string_view kMessageRule = "<HR NOSHADE SIZE=2>";
// Forwarded messages nested deeper are set off no further: a mail can nest thousands, and
// neither a line of quote marks nor blocks indented off the screen helps a reader.
constexpr std::size_t kForwardNestingLimit = 16;
// A message's sender, date and subject are cut to this length for its index row and title.
constexpr std::size_t kCaptureLimit = 64 * 1024;

// Appends `text` (in the pages' encoding) as it may stand inside an attribute in quotes.
void AppendAttribute(std::string_view text, std::string& out) {
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
}

// Lays out the messages of one mail text in the pages, as the source gives its items.
class MailWriter {
public:
    MailWriter(RunContext& run, const std::vector<std::string>& paths,
               const std::string& indexPage, TextSource& source, SplitState& split)
        : run_(run), paths_(paths), indexPage_(indexPage), source_(source), split_(split),
          html5_(IsHtml5(run)), inputPath_(paths.empty() ? std::string() : paths.front()) {}

    // A message starts. Returns false when the text ends here: the user would not have its
    // child page overwritten, or the run failed.
    bool BeginMessage(const MessageInfo& message, std::uint64_t& rowNumber);
    void Line(std::string_view line) {
        BeforeBodyItem();
        ConvertMessageLine(run_, line, quote_);
    }
    void BeginForward(const MessageInfo* message);
    void EndForward();
    void Attachment(const AttachmentInfo& info);
    void Notice(std::string_view line);
    // Ends the message in hand, if any: its body's block, its forwarded messages' blocks, and
    // its images.
    void EndMessage();

    [[nodiscard]] const CaptureState& FirstMessage() const { return first_; }
    [[nodiscard]] const std::string& InputPath() const { return inputPath_; }

private:
    struct Image {
        std::string src; // as it stands in SRC
        std::string alt; // as it stands in ALT
    };

    void OpenBlock() {
        if (!preOpen_)
            run_.page.WriteLine(html5_ ? std::string_view("<PRE>") : kMailBlockStart);
        preOpen_ = true;
    }
    void CloseBlock() {
        if (preOpen_)
            run_.page.WriteLine("</PRE>");
        preOpen_ = false;
    }
    // Before a line of the body: the block is open, and the classic form's header lines have
    // their empty line after them.
    void BeforeBodyItem() {
        OpenBlock();
        if (separatorPending_) {
            run_.page.Write(quote_);
            run_.page.EndLine();
            separatorPending_ = false;
        }
    }
    // `text` as shown: with its addresses hidden when the run hides them. Valid until the next
    // call.
    std::string_view Shown(std::string_view text) {
        if (!run_.hidesAddresses)
            return text;
        hidden_.clear();
        AppendHidingAddresses(text, run_.settings.PageCode, hidden_);
        return hidden_;
    }
    void Capture(const MessageInfo& message);
    [[nodiscard]] std::string ChildTitle(const MessageInfo& message);
    void WriteHeaderBlock(const MessageInfo& message);

    RunContext& run_;
    const std::vector<std::string>& paths_;
    const std::string& indexPage_;
    TextSource& source_;
    SplitState& split_;
    const bool html5_;
    std::string inputPath_; // the input of the message in hand
    bool inMessage_ = false;
    bool preOpen_ = false;
    bool separatorPending_ = false;
    std::size_t depth_ = 0; // forwarded messages open
    std::string quote_;     // the classic form's quote marks of the depth shown
    std::vector<Image> images_;
    SavedAttachments saved_;
    CaptureState first_;
    bool haveFirst_ = false;
    std::string hidden_;
};

void MailWriter::Capture(const MessageInfo& message) {
    const PageEncoding page = run_.settings.PageCode;
    auto capped = [page](std::string_view text) {
        return text.substr(0, PagePrefix(text, kCaptureLimit, page));
    };
    CaptureState& capture = run_.capture;
    capture.Clear();
    capture.Sender.assign(Shown(capped(message.from)));
    capture.Date.assign(capped(message.date));
    capture.Subject.assign(Shown(capped(message.subject)));
}

// The child page's title: its subject, then the title setting after " - " when there is one.
std::string MailWriter::ChildTitle(const MessageInfo& message) {
    const std::string_view subject = message.subject;
    std::string title;
    if (subject.empty())
        title = run_.text.NoSubject;
    else
        AppendEscaped(Shown(subject.substr(
                          0, PagePrefix(subject, kCaptureLimit, run_.settings.PageCode))),
                      title);
    if (!run_.text.Title.empty()) {
        title += " - ";
        title += run_.text.Title;
    }
    return title;
}

void MailWriter::WriteHeaderBlock(const MessageInfo& message) {
    if (message.headers.empty())
        return;
    PageWriter& page = run_.page;
    if (html5_) {
        CloseBlock();
        page.WriteLine(kHeaderBlockStart);
    } else {
        BeforeBodyItem();
    }
    for (const MailHeader& header : message.headers) {
        std::string_view value = Shown(header.value);
        page.Write(quote_);
        page.Write(html5_ ? "<b>" : "<B>");
        page.WriteEscaped(header.name);
        page.Write(html5_ ? ":</b>" : ":</B>");
        if (!value.empty()) {
            page.Write(" ");
            page.WriteEscaped(value);
        }
        page.WriteLine(html5_ ? "<br>" : "");
        NoteShownLine(run_, {header.name, value.empty() ? ":" : ": ", value});
    }
    if (html5_)
        page.WriteLine(kBlockEnd);
    else
        separatorPending_ = true;
}

bool MailWriter::BeginMessage(const MessageInfo& message, std::uint64_t& rowNumber) {
    EndMessage();
    if (message.input < paths_.size())
        inputPath_ = paths_[message.input];
    // The split step lists the message before from what it captured.
    if (run_.splitting) {
        split_.title = ChildTitle(message);
        if (!SplitAtMarker(run_, split_, rowNumber))
            return false;
    } else {
        run_.page.WriteLine(kMessageRule);
    }
    Capture(message);
    if (!haveFirst_) {
        first_ = run_.capture;
        haveFirst_ = true;
    }
    saved_.BeginMessage(indexPage_, ++run_.mailMessages);
    inMessage_ = true;
    WriteHeaderBlock(message);
    return !run_.Failed();
}

void MailWriter::BeginForward(const MessageInfo* message) {
    ++depth_;
    if (depth_ > kForwardNestingLimit)
        return;
    if (html5_) {
        CloseBlock();
        run_.page.WriteLine(kForwardStart);
    } else {
        BeforeBodyItem();
        quote_ += kQuoteLevel;
    }
    separatorPending_ = false;
    if (message)
        WriteHeaderBlock(*message);
}

void MailWriter::EndForward() {
    if (depth_ == 0)
        return;
    if (depth_-- > kForwardNestingLimit)
        return;
    if (html5_) {
        CloseBlock();
        run_.page.WriteLine(kBlockEnd);
    } else {
        quote_.resize(quote_.size() - kQuoteLevel.size());
    }
    separatorPending_ = false;
}

void MailWriter::Attachment(const AttachmentInfo& info) {
    const bool save = run_.settings.SaveAttachments && inMessage_;
    SavedAttachments::Saved saved;
    if (save && !saved_.Save(run_, source_, info, inputPath_, saved))
        return;
    BeforeBodyItem();
    const PageEncoding encoding = run_.settings.PageCode;
    // Without a name of its own, a saved attachment is called by the name it was saved under.
    std::string shownName = ShownAttachmentName(info.name);
    if (shownName.empty() && save)
        shownName = saved.name;
    // Mail texts reach the page with their "&" escaped; the names of parts do too.
    const std::string name = EncodeForPage(WithEscapedAmpersands(shownName), encoding);
    const std::string details =
        EncodeForPage(WithEscapedAmpersands("(" + ShownAttachmentName(info.type) + ", " +
                                            FormatAttachmentSize(info.size) + ")"),
                      encoding);

    PageWriter& page = run_.page;
    page.Write(quote_);
    page.Write(run_.text.AttachmentMark);
    if (save) {
        page.Write("<A HREF=\"");
        page.Write(saved.href);
        page.Write("\">");
        page.WriteEscaped(name);
        page.Write("</A>");
    } else {
        page.WriteEscaped(name);
    }
    const std::string_view gap = name.empty() ? "" : " ";
    page.Write(gap);
    page.WriteEscaped(details);
    page.EndLine();
    NoteShownLine(run_, {run_.text.AttachmentMark, name, gap, details});

    if (save && IsShownImage(saved.name, info.type)) {
        // The name as the mail gives it is escaped for the attribute, each mark once, before
        // a character the page's encoding lacks becomes a character reference.
        std::string alt;
        AppendAttribute(shownName, alt);
        images_.push_back({saved.href, EncodeForPage(alt, encoding)});
    }
}

void MailWriter::Notice(std::string_view line) {
    BeforeBodyItem();
    run_.page.Write(quote_);
    run_.page.WriteEscaped(line);
    run_.page.EndLine();
    NoteShownLine(run_, {line});

    std::string warning = inputPath_ + ": ";
    if (run_.settings.PageCode == PageEncoding::ShiftJis)
        AppendUtf8FromCp932(line, warning);
    else
        AppendValidUtf8(line, warning);
    run_.host.Warn(warning);
}

void MailWriter::EndMessage() {
    CloseBlock();
    if (!inMessage_)
        return;
    if (html5_)
        for (std::size_t open = std::min(depth_, kForwardNestingLimit); open > 0; --open)
            run_.page.WriteLine(kBlockEnd);
    depth_ = 0;
    quote_.clear();
    separatorPending_ = false;
    // Images are scaled down to the page's width, never up.
    for (const Image& image : images_) {
        run_.page.Write("<P><IMG SRC=\"");
        run_.page.Write(image.src);
        run_.page.Write("\" ALT=\"");
        run_.page.Write(image.alt);
        run_.page.WriteLine("\" STYLE=\"max-width: 100%; height: auto\"></P>");
    }
    images_.clear();
    inMessage_ = false;
}

const MessageInfo& NoMessage() {
    static const MessageInfo none;
    return none;
}

} // namespace

ConvertedText ConvertMail(RunContext& run, const std::vector<std::string>& paths,
                          const std::string& indexPage, std::uint64_t& rowNumber,
                          const std::function<void(std::size_t input)>& onInput) {
    ConvertedText result;
    auto pathOf = [&paths](std::size_t input) {
        return paths.empty() ? std::string() : paths[std::min(input, paths.size() - 1)];
    };
    std::int64_t count = 0;
    int error = 0;
    std::size_t failed = 0;
    if (!run.sources.CountMessages(paths, run.textOptions, count, error, failed)) {
        run.failure.Record(RunFailure::Kind::Read, pathOf(failed), error);
        return result;
    }
    // Messages vary in length far less than an archive's inputs: progress goes by messages.
    const std::int64_t maximum = std::max<std::int64_t>(count, 1);
    run.host.SetLineProgress(0, maximum);
    std::unique_ptr<TextSource> source = run.sources.OpenMail(paths, run.textOptions, error, failed);
    if (!source) {
        run.failure.Record(RunFailure::Kind::Read, pathOf(failed), error);
        return result;
    }

    SplitState split(indexPage, source.get());
    split.preBlocks = false;
    MailWriter writer(run, paths, indexPage, *source, split);
    std::int64_t progress = 0;
    std::size_t input = paths.size();
    bool refused = false;
    std::string_view line;
    while (!refused && run.Going() && source->Next(line)) {
        switch (source->Item()) {
        case TextItem::Line:
            writer.Line(line);
            break;
        case TextItem::Message: {
            const MessageInfo* message = source->Message();
            if (!message)
                message = &NoMessage();
            if (message->input != input) {
                input = message->input;
                if (onInput)
                    onInput(input);
            }
            run.host.SetLineProgress(std::min(++progress, maximum), maximum);
            if (!writer.BeginMessage(*message, rowNumber)) {
                // Refused: nothing more of this text is read or written, and its index table
                // stays without its closing lines.
                refused = !run.Failed();
                if (refused)
                    run.cutShort.push_back({writer.InputPath(), split.refusedPage});
            }
            break;
        }
        case TextItem::ForwardBegin:
            writer.BeginForward(source->Forwarded());
            break;
        case TextItem::ForwardEnd:
            writer.EndForward();
            break;
        case TextItem::Attachment:
            if (const AttachmentInfo* attachment = source->Attachment())
                writer.Attachment(*attachment);
            break;
        case TextItem::Notice:
            writer.Notice(line);
            break;
        case TextItem::Warning:
            run.host.Warn(std::string(line));
            break;
        }
    }
    if (!refused && source->Error() != 0)
        run.failure.Record(RunFailure::Kind::Read, writer.InputPath(), source->Error());
    source.reset();
    split.source = nullptr;

    result.split = split.split;
    result.beforeFirstMarker = std::move(split.beforeFirstMarker);
    result.firstMessage = writer.FirstMessage();
    if (run.Failed() || refused)
        return result;
    writer.EndMessage();
    if (split.split)
        FinishSplitText(run, split, rowNumber);
    run.host.SetLineProgress(maximum, maximum);
    return result;
}

} // namespace quorvane::archive
