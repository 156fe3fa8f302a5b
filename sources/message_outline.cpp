/*
 * Outlines one message of the file before GMime parses it, reading its lines once. LineReader
 * yields lines and delimiter candidates through the shared FileWindow, ReadHeaderBlock decides
 * which header lines to keep against per-block and message-wide bounds, and MatchDelimiter follows
 * a stack of open multipart boundaries. The result is a list of file pieces plus inserted line
 * ends that leaves out header lines and parts beyond the bounds, with notices counting what was
 * left out. A multipart message with no part is instead marked to be read as plain text, and GMime
 * then gets its headers only.
 */
#include "sources/message_outline.h"

#include "sources/header_text.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace quorvane::sources {
namespace {

// How much of a line is looked at; the rest of a longer line is only passed over.
constexpr std::size_t kPeek = 64 * 1024;
// How much of a Content-Type value is kept for reading its type and boundary.
constexpr std::size_t kLongestContentType = 64 * 1024;

// One line as LineReader gives it; for a line longer than kPeek, head holds only its first bytes,
// while length and next still cover the whole line.
struct Line {
    std::int64_t start = 0;
    std::int64_t next = 0;   // where the line after it starts
    std::string_view head;   // its first bytes (up to kPeek), without the line end
    std::int64_t length = 0; // its whole length, without the line end
};

// Reads the lines of one message, never past `end`. With `crOnly` a lone '\r' ends each line,
// otherwise '\n', and a '\r' before that '\n' is dropped from head and length.
class LineReader {
public:
    LineReader(FileWindow& window, std::int64_t end, bool crOnly)
        : window_(window), end_(end), lineEnd_(crOnly ? '\r' : '\n') {}

    // The line at `position`; false at the end of the message or on a read error.
    bool Read(std::int64_t position, Line& line) {
        // Most lines are short: the window is asked for more only when they are not.
        constexpr std::size_t kShortLine = 1024;
        if (position >= end_ || !window_.Ensure(position, kShortLine))
            return false;
        std::string_view bytes = Limit(window_.From(position), position);
        // The line end is first looked for in 1,024 bytes only; a longer line has the window hold
        // kPeek + 2 bytes, so a line end within the first kPeek + 1 bytes is still found here.
        const void* stop = std::memchr(bytes.data(), lineEnd_, std::min(bytes.size(), kShortLine));
        if (!stop && bytes.size() >= kShortLine) {
            if (!window_.Ensure(position, kPeek + 2))
                return false;
            bytes = Limit(window_.From(position), position);
            stop = std::memchr(bytes.data(), lineEnd_, std::min(bytes.size(), kPeek + 1));
        }
        line.start = position;
        if (stop) {
            const auto length =
                static_cast<std::size_t>(static_cast<const char*>(stop) - bytes.data());
            line.head = bytes.substr(0, length);
            line.length = static_cast<std::int64_t>(length);
            line.next = position + static_cast<std::int64_t>(length) + 1;
        } else if (!FindLongLineEnd(position, line)) {
            return false;
        }
        // Worked through: "abc\r\n" at s gives length 4 from memchr and next s + 5, then head
        // "abc" and length 3.
        if (!line.head.empty() && line.head.back() == '\r' && lineEnd_ == '\n') {
            line.head.remove_suffix(1);
            --line.length;
        }
        return true;
    }

    // The first line at or after the line start `position` that begins with "--", or the end
    // of the message; false on a read error.
    bool FindDashLine(std::int64_t position, std::int64_t& found) {
        // Tells whether `position` starts a line, so that "--" right there counts; callers pass a
        // line start.
        bool lineStart = true;
        for (;;) {
            if (position >= end_) {
                found = end_;
                return true;
            }
            if (!window_.Ensure(position, 1024))
                return false;
            const std::string_view bytes = Limit(window_.From(position), position);
            if (lineStart && bytes.substr(0, 2) == "--") {
                found = position;
                return true;
            }
            const char* base = bytes.data();
            // Each line end is checked for "--" after it; the search stops 2 bytes short of the
            // view so that stop[1] and stop[2] stay inside it.
            for (const char* at = base; bytes.size() - (at - base) >= 3;) {
                const auto* stop = static_cast<const char*>(
                    std::memchr(at, lineEnd_, bytes.size() - 2 - (at - base)));
                if (!stop)
                    break;
                if (stop[1] == '-' && stop[2] == '-') {
                    found = position + (stop + 1 - base);
                    return true;
                }
                at = stop + 1;
            }
            if (bytes.size() < 3) {
                found = end_;
                return true;
            }
            // Go on from the last line end looked at, or past what was looked at.
            const std::string_view looked = bytes.substr(0, bytes.size() - 2);
            // The last two bytes are looked at again next time, since a line end among them had
            // nothing checked after it. With no line end in the view, the next view starts
            // mid-line: 1,024 bytes with none moves position by 1,022 and clears lineStart.
            const std::size_t last = looked.rfind(lineEnd_);
            lineStart = last != std::string_view::npos;
            position += static_cast<std::int64_t>(lineStart ? last + 1 : looked.size());
        }
    }

    [[nodiscard]] int Error() const { return window_.Error(); }

private:
    // Cuts a view from the window so that it never reaches past end_.
    std::string_view Limit(std::string_view bytes, std::int64_t position) const {
        return bytes.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(
                                   end_ - position, static_cast<std::int64_t>(bytes.size()))));
    }

    // A line longer than kPeek: only its head is kept; its end is looked for further on. The
    // head is read again afterwards, since looking further moves the window.
    bool FindLongLineEnd(std::int64_t position, Line& line) {
        // Read already searched the first kPeek + 1 bytes, so the search goes on from position +
        // kPeek, a view at a time.
        std::int64_t at = position + static_cast<std::int64_t>(kPeek);
        // With no line end before end_, the line runs to the message's end.
        std::int64_t lineEnd = end_;
        while (at < end_) {
            if (!window_.Ensure(at, kPeek))
                return false;
            const std::string_view bytes = Limit(window_.From(at), at);
            if (bytes.empty())
                break;
            if (const void* stop = std::memchr(bytes.data(), lineEnd_, bytes.size())) {
                lineEnd = at + (static_cast<const char*>(stop) - bytes.data());
                break;
            }
            at += static_cast<std::int64_t>(bytes.size());
        }
        if (!window_.Ensure(position, kPeek + 2))
            return false;
        line.head = Limit(window_.From(position), position).substr(0, kPeek);
        line.length = lineEnd - position;
        // When no line end was found, lineEnd is end_ and next stays at end_ instead of one past
        // it.
        line.next = std::min(lineEnd + 1, end_);
        return true;
    }

    FileWindow& window_;
    std::int64_t end_;
    char lineEnd_;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// How much of the header blocks of one message GMime may still be given beyond each block's
// own allowance.
struct HeaderBudget {
    // The message-wide remainder, drawn on by the top block and by every part's and held message's
    // block of one OutlineMessage call.
    std::size_t bytes = kMaxMessageHeaderBytes;
    std::size_t fields = kMaxMessageHeaderFields;
};

struct HeaderBlock {
    std::int64_t end = 0;       // where the empty line, or the first line that is no header, starts
    std::int64_t bodyStart = 0; // where the body starts
    bool emptyLine = false;     // the block ends with an empty line
    // -1 while nothing is left out; once one line is cut, every later line of the block is cut
    // too.
    std::int64_t cutAt = -1;    // where the fields left out start
    // Counted per field: a field cut partway through counts once, from its first cut line.
    std::size_t fieldsCut = 0;
    // Only the first Content-Type field, each line followed by '\n' so that its folding can be
    // undone later.
    std::string contentType; // the raw value of its Content-Type
};

// Reads the header block at `position`, line by line. A failed read with no window error is taken
// as the end of the block.
bool ReadHeaderBlock(LineReader& reader, std::int64_t position, std::int64_t end,
                     HeaderBudget& budget, HeaderBlock& block) {
    block = HeaderBlock();
    std::size_t bytes = 0;
    std::size_t fields = 0;
    bool inField = false;
    bool inContentType = false;
    Line line;
    while (position < end) {
        if (!reader.Read(position, line)) {
            if (reader.Error() != 0)
                return false;
            break;
        }
        // A line holding only "\r\n" counts too, since Read has dropped its '\r'.
        if (line.length == 0) {
            block.end = line.start;
            block.bodyStart = line.next;
            block.emptyLine = true;
            return true;
        }
        // A blank-led line continues a field only after a field was read. Otherwise it ends the
        // block like any line IsHeaderLine rejects, and the body starts at that line.
        const bool continuation = inField && IsBlank(line.head[0]);
        if (!continuation && !IsHeaderLine(line.head)) {
            block.end = block.bodyStart = line.start;
            return true;
        }
        inField = true;
        // size includes the line end, so bytes counts the file bytes the block takes.
        const auto size = static_cast<std::size_t>(line.next - line.start);
        if (!continuation)
            ++fields;
        // Hard bounds of one block: after a cut, or past kMaxHeaderBlockBytes or
        // kMaxHeaderBlockFields, nothing more is kept.
        const bool inBlockBounds = block.cutAt < 0 && bytes + size <= kMaxHeaderBlockBytes &&
                                   fields <= kMaxHeaderBlockFields;
        // The first 8 fields and 2 KiB of a block cost nothing. A later line is kept only while
        // the budget holds its bytes and, for a new field, one field: a 9th field of 60 bytes
        // takes 60 bytes and one field off it, and its continuation lines take bytes only.
        const bool ownAllowance =
            fields <= kHeaderFieldsPerBlock && bytes + size <= kHeaderBytesPerBlock;
        const bool fromBudget = !ownAllowance && size <= budget.bytes &&
                                (continuation || budget.fields > 0);
        if (inBlockBounds && (ownAllowance || fromBudget)) {
            bytes += size;
            if (fromBudget) {
                budget.bytes -= size;
                if (!continuation)
                    --budget.fields;
            }
            // Decided at each field's first kept line; the empty() test leaves out any later
            // Content-Type field.
            if (!continuation)
                inContentType = line.head.size() > 13 &&
                                strncasecmp(line.head.data(), "Content-Type:", 13) == 0 &&
                                block.contentType.empty();
            // The size is checked before appending, so contentType can pass the limit by one line.
            if (inContentType && block.contentType.size() < kLongestContentType) {
                block.contentType += continuation ? line.head : line.head.substr(13);
                block.contentType += '\n';
            }
        } else {
            if (block.cutAt < 0)
                block.cutAt = line.start;
            if (!continuation || block.fieldsCut == 0)
                ++block.fieldsCut;
            // A cut also ends any Content-Type value being gathered.
            inContentType = false;
        }
        position = line.next;
    }
    // The message ended, or could not be read further without an error, before an empty line: the
    // block runs to `end` and emptyLine stays false.
    block.end = block.bodyStart = end;
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// A leading '\r' is kept, while a trailing one is dropped.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The boundary a delimiter line names ("--b" or "--b--"), when it is one of `stack`: its level,
// and whether it closes the multipart.
int MatchDelimiter(std::string_view line, const std::vector<std::string>& stack, bool& closing) {
    if (line.size() < 2 || line[0] != '-' || line[1] != '-')
        return -1;
    std::string_view rest = line.substr(2);
    while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == '\r'))
        rest.remove_suffix(1);
    // The innermost boundary is tried first. Only the exact boundary, or the boundary followed by
    // "--", matches: with stack {"a", "b"}, "--b--  " gives level 1, closing.
    for (std::size_t level = stack.size(); level-- > 0;) {
        const std::string& boundary = stack[level];
        if (rest.substr(0, boundary.size()) != boundary)
            continue;
        const std::string_view after = rest.substr(boundary.size());
        if (after.empty() || after == "--") {
            closing = !after.empty();
            return static_cast<int>(level);
        }
    }
    return -1;
}

// CountNotice(3, "x") gives "[…3 x]".
std::string CountNotice(std::size_t count, std::string_view what) {
    return "[…" + std::to_string(count) + " " + std::string(what) + "]";
}

} // namespace

void ReadContentType(std::string_view value, std::string& type, std::string_view name,
                     std::string& parameter) {
    // The block gathers each line with '\n' after it, so folded lines are joined first.
    const std::string unfolded = UnfoldHeaderValue(value);
    std::string_view text = unfolded;
    const std::size_t semicolon = text.find(';');
    type = Lower(Trim(text.substr(0, semicolon)));
    parameter.clear();
    // Parameters are read one after another from each ';'. The first one without '=' ends the
    // search and leaves parameter empty.
    std::size_t at = semicolon;
    while (at != std::string_view::npos && at < text.size()) {
        std::string_view rest = Trim(text.substr(at + 1));
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return;
        const std::string_view key = Trim(rest.substr(0, equals));
        std::string_view valueText = Trim(rest.substr(equals + 1));
        std::string found;
        std::size_t used = 0;
        // A quoted value ends at the next unescaped quote, a backslash taking the byte after it as
        // it is. An unquoted value ends at ';' and is cut at its first blank.
        if (!valueText.empty() && valueText[0] == '"') {
            std::size_t i = 1;
            for (; i < valueText.size() && valueText[i] != '"'; ++i) {
                if (valueText[i] == '\\' && i + 1 < valueText.size())
                    ++i;
                found += valueText[i];
            }
            used = i + 1;
        } else {
            used = std::min(valueText.find(';'), valueText.size());
            found = Trim(valueText.substr(0, used));
            const std::size_t blank = found.find_first_of(" \t");
            if (blank != std::string::npos)
                found.resize(blank);
        }
        // Keys are compared without regard to case, and the first matching one wins.
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
            parameter = found;
            return;
        }
        // The next ';' is looked for after the value, so a ';' inside quotes starts no parameter:
        // for `name="a;b"; charset=x`, "charset" is still found.
        const std::size_t consumed =
            static_cast<std::size_t>(valueText.data() - text.data()) + used;
        at = text.find(';', consumed);
    }
}

// Reads the top header block, then, while a boundary is open, each delimiter line and the header
// block after it. The bodies between are passed over by FindDashLine, not read as lines.
bool OutlineMessage(FileWindow& window, const MessageSpan& span, bool crOnly,
                    MessageOutline& outline) {
    outline = MessageOutline();
    LineReader reader(window, span.end, crOnly);
    HeaderBudget budget;
    HeaderBlock top;
    if (!ReadHeaderBlock(reader, span.start, span.end, budget, top))
        return false;

    // Where the next file piece begins; each cut moves it past the bytes left out.
    std::int64_t pieceStart = span.start;
    auto addFile = [&](std::int64_t from, std::int64_t to) {
        if (to > from)
            outline.pieces.push_back({from, to - from, {}});
    };
    // An inserted piece: no file offset, and a line end as its text.
    auto addLineEnd = [&] { outline.pieces.push_back({-1, 1, "\n"}); };
    // Cut top-block fields are skipped up to top.end, so the next piece starts with the empty line
    // or the first body line.
    if (top.cutAt >= 0) {
        addFile(pieceStart, top.cutAt);
        outline.headNotices.push_back(CountNotice(top.fieldsCut, "行のヘッダーを省略"));
        pieceStart = top.end;
    }
    // The piece up to top.end is closed here so that the inserted line end falls exactly where the
    // body starts; after a cut that piece is empty, and only the line end is added.
    if (!top.emptyLine) {
        addFile(pieceStart, top.end);
        addLineEnd();
        pieceStart = top.end;
    }

    std::string type;
    std::string boundary;
    ReadContentType(top.contentType, type, "boundary", boundary);
    // A multipart with no boundary opens nothing, so the delimiter loop does not run and its body
    // is read as text further down.
    const bool multipart = type.compare(0, 10, "multipart/") == 0;
    std::vector<std::string> stack;
    if (multipart && !boundary.empty())
        stack.push_back(boundary);

    std::size_t parts = 0;
    std::size_t omittedParts = 0;
    bool tooDeep = false;
    std::int64_t cutAt = -1; // where the parts left out start
    std::int64_t position = top.bodyStart;
    // After a header block of type `type`: the header blocks of the messages it holds, one in
    // another, each pushing the boundary of a multipart.
    auto readHeldMessages = [&](std::size_t depth) {
        // depth starts at the caller's nesting. Past kMaxDepth, everything from position on is
        // left out and the stack is emptied, which stops the delimiter loop.
        for (; type == "message/rfc822"; ++depth) {
            if (depth > kMaxDepth) {
                cutAt = position;
                omittedParts = 1;
                tooDeep = true;
                stack.clear();
                return true;
            }
            HeaderBlock head;
            if (!ReadHeaderBlock(reader, position, span.end, budget, head))
                return false;
            if (head.cutAt >= 0) {
                addFile(pieceStart, head.cutAt);
                // Notices about held messages' and parts' blocks go after the body; only the top
                // block's go before it.
                outline.tailNotices.push_back(CountNotice(head.fieldsCut, "行のヘッダーを省略"));
                pieceStart = head.end;
            }
            position = head.bodyStart;
            ReadContentType(head.contentType, type, "boundary", boundary);
            if (type.compare(0, 10, "multipart/") == 0 && !boundary.empty())
                stack.push_back(boundary);
        }
        return true;
    };
    if (!readHeldMessages(1))
        return false;
    Line line;
    // Each pass takes the next line starting with "--"; lines that match no open boundary are
    // passed over.
    while (!stack.empty() && position < span.end) {
        if (!reader.FindDashLine(position, position))
            return false;
        if (!reader.Read(position, line)) {
            if (reader.Error() != 0)
                return false;
            break;
        }
        position = line.next;
        bool closing = false;
        const int level = MatchDelimiter(line.head, stack, closing);
        if (level < 0)
            continue;
        // Opening a part at `level` closes every inner multipart, and a closing delimiter removes
        // its own boundary too: with {a, b, c}, "--a" leaves {a}, and so does "--b--".
        stack.resize(static_cast<std::size_t>(level) + (closing ? 0 : 1));
        if (closing)
            continue;
        // After a cut, each further part of the multiparts open at that point is only counted. No
        // header block is read, so their inner boundaries never join the stack.
        if (cutAt >= 0) {
            ++omittedParts;
            continue;
        }
        // The 10,001st part, or a part nested deeper than kMaxDepth, is where the cut starts; it
        // and everything after it are left out.
        if (++parts > kMaxParts || stack.size() > kMaxDepth) {
            cutAt = line.start;
            omittedParts = 1;
            tooDeep = stack.size() > kMaxDepth;
            continue;
        }
        // A part: its header block, and those of the messages it holds when it is one.
        HeaderBlock head;
        if (!ReadHeaderBlock(reader, position, span.end, budget, head))
            return false;
        if (head.cutAt >= 0) {
            addFile(pieceStart, head.cutAt);
            outline.tailNotices.push_back(CountNotice(head.fieldsCut, "行のヘッダーを省略"));
            pieceStart = head.end;
        }
        position = head.bodyStart;
        ReadContentType(head.contentType, type, "boundary", boundary);
        if (type.compare(0, 10, "multipart/") == 0 && !boundary.empty())
            stack.push_back(boundary);
        // Held messages are counted one level below this part.
        if (!readHeldMessages(stack.size()))
            return false;
    }
    // The last file piece ends at the cut, or else at the message's end.
    if (cutAt >= 0) {
        addFile(pieceStart, cutAt);
        outline.tailNotices.push_back(CountNotice(
            omittedParts, tooDeep ? "個のパートを省略 (入れ子が深すぎます)" : "個のパートを省略"));
    } else {
        addFile(pieceStart, span.end);
    }

    if (multipart && parts == 0) {
        // No part to read: the body is the message's text. GMime is given the headers only.
        outline.textBodyStart = top.bodyStart;
        outline.textBodyEnd = span.end;
        ReadContentType(top.contentType, type, "charset", outline.textBodyCharset);
        std::vector<ViewPiece> head;
        // Pieces are kept up to the body. A file piece reaching past top.bodyStart is shortened to
        // end there, and inserted line ends are kept. The first file piece starting at or after
        // top.bodyStart ends the list: {start, 5,000} with bodyStart at start + 800 becomes
        // {start, 800}.
        for (ViewPiece& piece : outline.pieces) {
            if (piece.fileOffset >= 0 && piece.fileOffset >= top.bodyStart)
                break;
            if (piece.fileOffset >= 0 && piece.fileOffset + piece.length > top.bodyStart)
                piece.length = top.bodyStart - piece.fileOffset;
            head.push_back(std::move(piece));
        }
        outline.pieces = std::move(head);
    }
    return true;
}

} // namespace quorvane::sources
