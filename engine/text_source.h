#pragma once

#include "engine/conversion_settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// What a text is to the run: an input text (which may be read as mail), or a header or footer
// file copied into pages (never mail).
enum class TextRole { Input, Include };

// How the run wants its texts read. Every line a source gives is in `page`'s encoding.
struct TextOptions {
    InputEncoding input = InputEncoding::Auto;
    PageEncoding page = PageEncoding::ShiftJis;
    bool mail = false; // inputs are mail archives or single messages
    // In mail mode, the line that starts every message of an archive (the split marker), in
    // the page's encoding; empty when there is none.
    std::string messageMarker;
};

// The message a line of a mail input belongs to, for the thread index. Texts are decoded and
// in the page's encoding, not escaped.
struct MessageInfo {
    std::uint64_t number = 0;            // 1, 2, ... within its text
    std::string messageId;               // without the angle brackets
    std::string inReplyTo;               // the first message id of In-Reply-To, if any
    std::vector<std::string> references; // the ids of References, oldest first
    std::string subject;
    std::string from;
    std::string date;
};

// One text, read a line at a time in the page's encoding. A line has no line end; it stays
// valid until the next call of Next.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Sets `line` to the next line. Returns false at the end of the text or on a read error;
    // Error() tells which.
    [[nodiscard]] virtual bool Next(std::string_view& line) = 0;
    // 0, or the errno value of the read that failed.
    [[nodiscard]] virtual int Error() const = 0;
    // In mail mode, the message that the last line given belongs to; nullptr otherwise.
    [[nodiscard]] virtual const MessageInfo* Message() const { return nullptr; }
};

// Opens the texts of one run. The run opens each input twice (counting its lines, then
// converting them) and each header or footer file once per page, all through one TextSources,
// so an implementation may keep what it learnt of a file (its encoding) between the opens.
class TextSources {
public:
    virtual ~TextSources() = default;
    // Opens `path` as `role`. Returns nullptr and sets `error` to an errno value when it cannot.
    [[nodiscard]] virtual std::unique_ptr<TextSource> Open(const std::string& path, TextRole role,
                                                           const TextOptions& options,
                                                           int& error) = 0;

    // Counts the lines that Open would give, for the run's line progress. Returns false and
    // sets `error` when the text cannot be opened or read. The default reads the text through
    // Open; an implementation that can count without making lines may do better.
    [[nodiscard]] virtual bool CountLines(const std::string& path, TextRole role,
                                          const TextOptions& options, std::int64_t& count,
                                          int& error);
};

// The texts of a run read as code page 932: what a run reads through when it is given no other
// TextSources. Into Shift_JIS pages the bytes pass unchanged; into UTF-8 pages they are
// converted, an invalid byte as U+FFFD. Lines end as LineReader ends them; the input encoding
// is not looked at and mail is not decoded.
[[nodiscard]] TextSources& ByteTextSources();

} // namespace quorvane::engine
