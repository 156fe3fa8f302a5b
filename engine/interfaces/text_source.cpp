/*
 * Reads texts as code page 932 bytes through a LineReader, and joins the texts of several inputs
 * into one for mail mode. ByteTextSource passes the reader's lines through unchanged for Shift_JIS
 * pages; for UTF-8 pages it converts them piece by piece and keeps a line longer than one piece in
 * a buffer of its own. ByteSources opens one such source per path and counts lines with the reader
 * alone. JoinedTextSource opens its inputs one at a time through any TextSources, moves to the
 * next when one ends cleanly, and stops at the first that cannot be opened or read.
 */
#include "engine/interfaces/text_source.h"

#include "engine/texts/byte_buffer.h"
#include "engine/texts/cp932.h"
#include "engine/texts/line_reader.h"

#include <cerrno>
#include <new>

namespace quorvane::engine {
namespace {

class ByteTextSource final : public TextSource {
public:
    explicit ByteTextSource(PageEncoding page) : utf8Page_(page == PageEncoding::Utf8) {}
    bool Open(const std::string& path, int& error) { return reader_.Open(path, error); }
    bool Next(std::string_view& line) override {
        // Every page encoding but UTF-8 gets the reader's bytes as they are, so the line view
        // points into the reader's buffer.
        if (!utf8Page_)
            return reader_.Next(line);
        // After a memory failure the text stays ended, and Error() keeps reporting ENOMEM.
        if (error_ != 0)
            return false;
        try {
            return NextInUtf8(line);
        } catch (const std::bad_alloc&) {
            // A line longer than memory holds ends the text as the reader's own buffer would.
            error_ = ENOMEM;
            return false;
        }
    }
    int Error() const override { return error_ != 0 ? error_ : reader_.Error(); }

private:
    // The room a long line leaves for the next one; a longer line's room is given back.
    static constexpr std::size_t kLongLineKept = 1 << 20;

    bool NextInUtf8(std::string_view& line) {
        // Releases the previous long line before reading on, since its view is no longer promised
        // to the caller.
        long_.Clear(kLongLineKept);
        std::string_view piece;
        bool lineEnds = false;
        if (!reader_.NextPiece(piece, lineEnds))
            return false;
        // The usual case: the whole line came in one piece, so it is converted into the scratch
        // string alone and long_ is not touched.
        if (lineEnds) {
            utf8_.clear();
            AppendUtf8FromCp932(piece, utf8_);
            line = utf8_;
            return true;
        }
        // A long line is converted a piece at a time, so that it is held once, in UTF-8.
        for (;;) {
            utf8_.clear();
            // Whatever the part conversion returns for a piece that does not end the line is
            // handed back to the reader, so the next piece begins with it.
            if (lineEnds)
                AppendUtf8FromCp932(piece, utf8_);
            else
                reader_.GiveBack(AppendUtf8FromCp932Part(piece, utf8_));
            long_.Append(utf8_);
            if (lineEnds)
                break;
            // A read failure part-way through a line drops what was gathered of it; Error() then
            // gives the reader's error.
            if (!reader_.NextPiece(piece, lineEnds))
                return false;
        }
        // The scratch string may have grown to a piece's size; shrinking it keeps that size from
        // being held beside the long line.
        utf8_.clear();
        utf8_.shrink_to_fit();
        line = long_.View();
        return true;
    }

    LineReader reader_;
    int error_ = 0;
    bool utf8Page_;
    std::string utf8_;
    ByteBuffer long_; // a line longer than one piece of the reader's
};

class ByteSources final : public TextSources {
public:
    // The role is ignored: inputs and included files are read alike, and nothing here reads mail.
    std::unique_ptr<TextSource> Open(const std::string& path, TextRole, const TextOptions& options,
                                     int& error) override {
        auto source = std::make_unique<ByteTextSource>(options.page);
        if (!source->Open(path, error))
            return nullptr;
        return source;
    }

    // Only the line ends are counted, so a line of any length takes no memory.
    bool CountLines(const std::string& path, TextRole, const TextOptions&, std::int64_t& count,
                    int& error) override {
        // The options are ignored too, since converting to UTF-8 keeps every line end where it
        // was.
        return engine::CountLines(path, count, error);
    }
};

// The texts of several inputs given one after the other, as the sources open them.
class JoinedTextSource final : public TextSource {
public:
    JoinedTextSource(TextSources& sources, std::vector<std::string> paths,
                     const TextOptions& options)
        : sources_(sources), paths_(std::move(paths)), options_(options) {}

    bool OpenFirst(int& error, std::size_t& failed) { return OpenAt(0, error, failed); }

    bool Next(std::string_view& line) override {
        // current_ is null only after the last input has ended or an open has failed, so the loop
        // ends there.
        while (current_) {
            if (current_->Next(line))
                return true;
            // A read error leaves index_ on the input that failed and stops the whole text; the
            // inputs after it are never opened.
            if (current_->Error() != 0)
                return false;
            int error = 0;
            std::size_t failed = 0;
            // A clean end moves on to the next input; past the last one OpenAt succeeds with no
            // source, and the text ends with Error() 0.
            if (!OpenAt(index_ + 1, error, failed)) {
                error_ = error;
                return false;
            }
        }
        return false;
    }
    // error_ holds only a failed open; otherwise the current input's error is reported, and 0 once
    // every input has ended.
    int Error() const override { return error_ != 0 ? error_ : current_ ? current_->Error() : 0; }
    // The input in hand, or the one that could not be opened or read.
    std::size_t Index() const { return index_; }
    TextItem Item() const override { return current_ ? current_->Item() : TextItem::Line; }
    const MessageInfo* Message() const override {
        return current_ ? current_->Message() : nullptr;
    }
    const MessageInfo* Forwarded() const override {
        return current_ ? current_->Forwarded() : nullptr;
    }
    const AttachmentInfo* Attachment() const override {
        return current_ ? current_->Attachment() : nullptr;
    }
    bool ReadAttachment(const std::function<bool(std::string_view)>& take) override {
        return current_ && current_->ReadAttachment(take);
    }

private:
    // Opens input `index`, or ends the text when there is none.
    bool OpenAt(std::size_t index, int& error, std::size_t& failed) {
        // The previous input is closed before the next is opened, so at most one input is open at
        // a time.
        current_.reset();
        index_ = index;
        if (index >= paths_.size())
            return true;
        current_ = sources_.Open(paths_[index], TextRole::Input, options_, error);
        if (!current_)
            failed = index;
        return current_ != nullptr;
    }

    TextSources& sources_;
    std::vector<std::string> paths_;
    TextOptions options_;
    std::unique_ptr<TextSource> current_;
    std::size_t index_ = 0;
    int error_ = 0;
};

} // namespace

bool TextSources::CountLines(const std::string& path, TextRole role, const TextOptions& options,
                             std::int64_t& count, int& error) {
    // Every call of Next that gives something counts one, items that are not lines among them.
    std::unique_ptr<TextSource> source = Open(path, role, options, error);
    if (!source)
        return false;
    count = 0;
    std::string_view line;
    while (source->Next(line))
        ++count;
    error = source->Error();
    return error == 0;
}

TextSources& ByteTextSources() {
    // One shared instance, made on the first call and kept until the program ends.
    static ByteSources sources;
    return sources;
}

std::unique_ptr<TextSource> TextSources::OpenMail(const std::vector<std::string>& paths,
                                                  const TextOptions& options, int& error,
                                                  std::size_t& failed) {
    auto source = std::make_unique<JoinedTextSource>(*this, paths, options);
    // With no paths the first open finds nothing to open and succeeds, giving a text that ends at
    // once.
    if (!source->OpenFirst(error, failed))
        return nullptr;
    return source;
}

bool TextSources::CountMessages(const std::vector<std::string>& paths, const TextOptions& options,
                                std::int64_t& count, int& error, std::size_t& failed) {
    std::unique_ptr<TextSource> source = OpenMail(paths, options, error, failed);
    if (!source)
        return false;
    count = 0;
    std::string_view line;
    // Only Message items count; a text whose items are all lines, as the byte sources give, counts
    // 0 messages.
    while (source->Next(line))
        count += source->Item() == TextItem::Message ? 1 : 0;
    error = source->Error();
    // An override of OpenMail may return another kind of source, which leaves `failed` as it was.
    // For the joined source, a clean end leaves the index at the number of inputs, and a read
    // error leaves it at the input that failed.
    if (const auto* joined = dynamic_cast<const JoinedTextSource*>(source.get()))
        failed = joined->Index();
    return error == 0;
}

} // namespace quorvane::engine
