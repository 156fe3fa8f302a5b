#pragma once

#include "engine/interfaces/text_source.h"
#include "engine/texts/byte_buffer.h"
#include "sources/charset.h"
#include "sources/iconv_decoder.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvane::sources {

// A UTF-16 text, decoded a block at a time into UTF-8 and then split into lines, since its line
// ends are two bytes each. The byte order mark decides the byte order and is not part of the
// first line; without one, `order` does (UTF-16 LE or BE).
class Utf16TextSource final : public engine::TextSource {
public:
    ~Utf16TextSource() override;

    // Returns nullptr and sets `error` when the file cannot be opened.
    [[nodiscard]] static std::unique_ptr<Utf16TextSource>
    Open(const std::string& path, Encoding order, engine::PageEncoding page, int& error);

    [[nodiscard]] bool Next(std::string_view& line) override;
    [[nodiscard]] int Error() const override { return error_; }

private:
    Utf16TextSource(int fd, Encoding order, engine::PageEncoding page);
    bool NextLine(std::string_view& line);
    bool Fill();
    std::string_view Deliver(std::size_t start, std::size_t length);
    // Adds a part of a long line to long_, in the page's encoding.
    void PutAside(std::string_view utf8);

    int fd_;
    Encoding order_;
    engine::PageEncoding page_;
    std::unique_ptr<IconvDecoder> decoder_;
    int error_ = 0;
    bool started_ = false;
    bool eof_ = false;
    std::vector<char> block_;
    std::string carry_; // bytes of a code unit or surrogate pair cut by the block's end
    std::string text_;  // decoded UTF-8 not yet given out, from pos_
    std::size_t pos_ = 0;
    std::string pageLine_;
    engine::ByteBuffer long_; // the start of a line longer than a block
};

} // namespace quorvane::sources
