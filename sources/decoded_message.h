#pragma once

#include "engine/interfaces/text_source.h"
#include "sources/gmime_support.h"
#include "sources/streamed_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::sources {

// One item of a decoded message, in the order a mail text gives them.
struct MessageEntry {
    engine::TextItem kind = engine::TextItem::Line;
    // Line: lines of the body, each ended by LF, at [begin, end) of DecodedMessage::text;
    // Notice: its line there.
    std::size_t begin = 0;
    std::size_t end = 0;
    // Message, ForwardBegin: the index in DecodedMessage::infos; Attachment: in attachments;
    // Line with `streamed`: in streams, whose lines are decoded as they are read.
    std::uint32_t index = 0;
    bool streamed = false;
};

// An attachment, and the part its contents are read from.
struct MessageAttachment {
    engine::AttachmentInfo info;
    GObjectPtr<GMimeObject> part;
};

// A message as the mail text gives it: everything it shows, decoded into the page's encoding.
// It holds what it needs to read its attachments later (the parsed message, the open file), so
// it can be handed on as a whole.
struct DecodedMessage {
    std::vector<MessageEntry> entries;
    std::string text;
    std::vector<engine::MessageInfo> infos; // the message first, then those it forwards
    std::vector<MessageAttachment> attachments;
    std::vector<std::unique_ptr<StreamedText>> streams;
    GObjectPtr<GMimeMessage> message;
    std::shared_ptr<const void> input; // keeps the file open while attachments may be read
};

} // namespace quorvane::sources
