#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "engine/run/run_conversion.h"
#include "settings/defaults.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::testing {

using Lines = std::vector<std::string>;

// A run in a temporary folder with the first-start settings, the main page "out.htm" there,
// and a recording host.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : settings(settings::FirstStartSettings()) {
        settings.OutFile = dir / "out.htm";
    }

    // Writes `lines` (UTF-8) as the code page 932 input `name` and returns its path.
    std::string Input(const std::string& name, const Lines& lines,
                      std::string_view lineEnd = "\r\n") {
        std::string path = dir / name;
        WriteCp932Lines(path, lines, lineEnd);
        return path;
    }

    engine::RunResult Run(const engine::RunEnvironment& environment = {}) {
        return engine::RunConversion(settings, host, environment);
    }

    // The page `name` of the folder as UTF-8 lines, read in the pages' encoding.
    Lines Page(const std::string& name) { return ReadPageLines(dir / name, settings.PageCode); }

    // The lines a page holds between its first "<PRE>" and the "</PRE>" after it.
    static Lines PreBlock(const Lines& page) {
        auto start = std::find(page.begin(), page.end(), "<PRE>");
        auto end = std::find(start, page.end(), "</PRE>");
        if (start == page.end() || end == page.end()) {
            ADD_FAILURE() << "no <PRE> block";
            return {};
        }
        return Lines(start + 1, end);
    }

    // The five head lines of a page titled `title`.
    static Lines Head(const std::string& title = "") {
        return {"<!-- Quorvane Version 1.21 -->", "<HTML>", "<HEAD>",
                "<TITLE>" + title + "</TITLE>", "</HEAD>"};
    }

    static Lines Concat(std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    TempFolder dir;
    RecordingHost host;
    engine::ConversionSettings settings;
};

} // namespace quorvane::testing
