#pragma once

#include "sources/gmime_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorvane::sources {

// Reads the content of a part as its transfer encoding leaves it: base64 and quoted-printable
// are decoded here with GMime's own decoder state, a piece at a time, instead of through the
// filter stream and filter objects that writing the content to a stream makes for every part;
// any other encoding (uuencode) goes through GMime's data wrapper as before. Either way the
// bytes are those g_mime_data_wrapper_write_to_stream gives, but for the CR that GMime leaves at
// the end of a part not transfer-encoded before a closing boundary that ends the message (the
// CR LF before a boundary belongs to the boundary, as every other mail reader takes it).
class PartContent {
public:
    // Sets `out` to the decoded content of `content`, as far as it can be read.
    void Decode(GMimeDataWrapper* content, std::string& out);

    // The number of bytes the content decodes to, without keeping them; with `head`, also sets
    // it to the first `headSize` of them (fewer when there are fewer).
    [[nodiscard]] std::uint64_t DecodedSize(GMimeDataWrapper* content, std::string* head = nullptr,
                                            std::size_t headSize = 0);

    // Calls `take` with the decoded content in pieces, in order, until they end or `take`
    // returns false. Returns false when `take` stopped or the content could not be read to its
    // end (then `error` is set).
    [[nodiscard]] bool Stream(GMimeDataWrapper* content,
                              const std::function<bool(std::string_view)>& take, int& error);

private:
    // Calls `take` with each decoded piece while it returns true. Returns false when GMime's
    // data wrapper must do it; sets `failed_` when a read failed.
    template <typename Take> bool ForEachPiece(GMimeDataWrapper* content, Take&& take);

    std::string raw_;     // a piece as the message holds it
    std::string decoded_; // the same, decoded
    bool failed_ = false;
};

} // namespace quorvane::sources
