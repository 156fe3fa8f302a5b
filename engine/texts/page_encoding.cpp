/*
 * Brings the program's UTF-8 texts into a page's encoding and finds where an encoded text may be
 * cut; each function switches on the encoding, giving Shift_JIS work to the code page 932 helpers
 * and handling UTF-8 here.
 */
#include "engine/texts/page_encoding.h"

#include "engine/texts/cp932.h"
#include "engine/texts/utf8_text.h"

namespace quorvane::engine {
namespace {

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void AppendPageText(std::string_view utf8, PageEncoding page, std::string& out) {
    if (page == PageEncoding::Utf8)
        AppendValidUtf8(utf8, out);
    else
        AppendCp932(utf8, out);
}

std::string EncodeForPage(std::string_view utf8, PageEncoding page) {
    std::string encoded;
    AppendPageText(utf8, page, encoded);
    return encoded;
}

std::size_t PagePrefix(std::string_view text, std::size_t limit, PageEncoding page) {
    if (page == PageEncoding::ShiftJis)
        return Cp932Prefix(text, limit);
    if (text.size() <= limit)
        return text.size();
    // A character never starts with a continuation byte.
    std::size_t end = limit;
    // text[limit] is the first byte left out; stepping back past continuation bytes lands on the
    // lead byte of the cut character, and its position is the answer.
    while (end > 0 && IsUtf8Continuation(text[end]))
        --end;
    return end;
}

std::string_view CharsetName(PageEncoding page) {
    return page == PageEncoding::Utf8 ? "UTF-8" : "Shift_JIS";
}

} // namespace quorvane::engine
