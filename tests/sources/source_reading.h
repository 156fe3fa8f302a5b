#pragma once

#include "engine/interfaces/text_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::testing {

using Lines = std::vector<std::string>;

// Opens `path` through `sources` and reads all its lines. Fails the test when it cannot be
// opened or read to its end.
inline Lines ReadSource(engine::TextSources& sources, const std::string& path,
                        const engine::TextOptions& options,
                        engine::TextRole role = engine::TextRole::Input) {
    int error = 0;
    auto source = sources.Open(path, role, options, error);
    if (!source) {
        ADD_FAILURE() << "cannot open " << path << ": errno " << error;
        return {};
    }
    Lines lines;
    std::string_view line;
    while (source->Next(line))
        lines.emplace_back(line);
    EXPECT_EQ(source->Error(), 0);
    return lines;
}

inline engine::TextOptions PageOptions(engine::PageEncoding page,
                                       engine::InputEncoding input = engine::InputEncoding::Auto) {
    engine::TextOptions options;
    options.page = page;
    options.input = input;
    return options;
}

} // namespace quorvane::testing
