#pragma once

// Reading a mail text as the tests compare it: every item as one string.

#include "engine/interfaces/text_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::testing {

using Items = std::vector<std::string>;

inline std::string Describe(const engine::MessageInfo& info) {
    return info.subject + " | " + info.from + " | " + info.date;
}

// The items of `source` to its end:
//   a Message item    "@message subject | from | date"
//   ForwardBegin      "@forward subject | from | date"        ForwardEnd  "@end"
//   an Attachment     "@attachment name (type, size)"         a Notice    "@notice line"
//   a body line       the line itself
// Fails the test when the text ends in an error.
inline Items ReadItems(engine::TextSource& source) {
    Items items;
    std::string_view line;
    while (source.Next(line)) {
        switch (source.Item()) {
        case engine::TextItem::Line:
            items.emplace_back(line);
            break;
        case engine::TextItem::Message:
            items.push_back("@message " + Describe(*source.Message()));
            break;
        case engine::TextItem::ForwardBegin:
            items.push_back("@forward " + Describe(*source.Forwarded()));
            break;
        case engine::TextItem::ForwardEnd:
            items.push_back("@end");
            break;
        case engine::TextItem::Attachment: {
            const engine::AttachmentInfo& info = *source.Attachment();
            items.push_back("@attachment " + info.name + " (" + info.type + ", " +
                            std::to_string(info.size) + ")");
            break;
        }
        case engine::TextItem::Notice:
            items.push_back("@notice " + std::string(line));
            break;
        }
    }
    EXPECT_EQ(source.Error(), 0);
    return items;
}

// Opens `paths` as one mail text through `sources` and reads its items.
inline Items ReadMail(engine::TextSources& sources, const std::vector<std::string>& paths,
                      const engine::TextOptions& options) {
    int error = 0;
    std::size_t failed = 0;
    auto source = sources.OpenMail(paths, options, error, failed);
    if (!source) {
        ADD_FAILURE() << "cannot open " << paths[failed] << ": errno " << error;
        return {};
    }
    return ReadItems(*source);
}

} // namespace quorvane::testing
