#pragma once

#include <string>
#include <string_view>

namespace quorvane::sources {

// The byte that stands for an invalid ISO-2022-JP sequence in the output of
// AppendIso2022JpAsEucJp. EUC-JP never uses it, so decoding the output as EUC-JP turns each one
// into exactly one U+FFFD.
constexpr char kInvalidEucJpByte = '\xFF';

// Rewrites ISO-2022-JP as EUC-JP (the Microsoft variant's byte layout): ASCII and JIS X 0201
// Roman as ASCII, JIS X 0208 (with the NEC special characters of row 13 that Windows mailers
// send) as two bytes, JIS X 0201 katakana (ESC ( I, or SO ... SI) as 0x8E and a byte,
// JIS X 0212 as 0x8F and two bytes. Every line starts in ASCII, so a line that forgets to
// shift back cannot garble the lines after it. glibc's ISO-2022-JP converter refuses row 13
// and the katakana set, which Japanese mail uses every day; its EUC-JP-MS converter takes
// them all.
//   ESC $ B 0x46 0x7C 0x4B 0x5C ESC ( B "!"  ->  0xC6 0xFC 0xCB 0xDC "!"   ("日本!")
void AppendIso2022JpAsEucJp(std::string_view text, std::string& out);

// Where a line read in parts stands between them: the character sets in use.
struct Iso2022JpState {
    int set = 0;
    int beforeShift = 0;
};

// The same for a part of a line: it starts in `state`, which it leaves as the part ends it.
// With `more`, the line goes on after the part: an escape sequence or a two-byte character that
// its end cuts is left unconverted, and its length returned, for the caller to put in front of
// the next part. Converting a line part by part so gives what converting it whole gives.
std::size_t AppendIso2022JpPartAsEucJp(std::string_view text, Iso2022JpState& state, bool more,
                                       std::string& out);

} // namespace quorvane::sources
