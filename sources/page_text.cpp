#include "sources/page_text.h"

#include "engine/cp932.h"

namespace quorvane::sources {

void AppendPageText(std::string_view utf8, engine::PageEncoding page, std::string& out) {
    if (page == engine::PageEncoding::Utf8)
        out += utf8;
    else
        engine::AppendCp932(utf8, out);
}

bool BodyBeginsWith(std::string_view line, std::string_view marker) {
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return false;
    return line.substr(start, marker.size()) == marker;
}

} // namespace quorvane::sources
