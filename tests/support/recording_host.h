#pragma once

#include "engine/interfaces/conversion_host.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::testing {

// A host that logs every call as a line ("BeginRun", "AskYesNo <prompt>", ...) and answers the
// overwrite question from a queue (No when the queue is empty). Progress calls are counted, not
// logged, except that the last line progress is kept. It can ask unless `canAsk` is cleared,
// and waits for a busy output folder as long as `waitForFolder` says (by default not at all).
// Warnings are kept apart, in `warnings`.
class RecordingHost : public engine::ConversionHost {
public:
    std::vector<std::string> calls;
    std::deque<bool> answers;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> writtenFiles;
    std::int64_t lineProgressCalls = 0;
    std::int64_t lastLineValue = -1;
    std::int64_t lastLineMaximum = -1;
    bool canAsk = true;
    std::function<bool()> waitForFolder;

    void BeginRun() override { calls.push_back("BeginRun"); }
    void SetFileProgress(std::int64_t value, std::int64_t maximum) override {
        calls.push_back("SetFileProgress " + std::to_string(value) + "/" +
                        std::to_string(maximum));
    }
    void SetLineProgress(std::int64_t value, std::int64_t maximum) override {
        ++lineProgressCalls;
        lastLineValue = value;
        lastLineMaximum = maximum;
    }
    void ShowInputFile(const std::string& path) override {
        calls.push_back("ShowInputFile " + path);
    }
    bool AskYesNo(const std::string& prompt) override {
        calls.push_back("AskYesNo " + prompt);
        if (answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool CanAsk() const override { return canAsk; }
    bool WaitForOutputFolder(const std::string& folder) override {
        calls.push_back("WaitForOutputFolder " + folder);
        return waitForFolder && waitForFolder();
    }
    void Beep(engine::BeepKind kind) override {
        calls.push_back(kind == engine::BeepKind::Default ? "Beep Default" : "Beep Warning");
    }
    void EndRun() override { calls.push_back("EndRun"); }
    void StartHTMLEditor(const std::string& path) override {
        calls.push_back("StartHTMLEditor " + path);
    }
    void ShowWrittenFiles(const engine::PageList& outFileList) override {
        calls.push_back("ShowWrittenFiles " + std::to_string(outFileList.size()));
        writtenFiles = outFileList.ToVector();
    }
    void ReportError(const std::string& message) override {
        calls.push_back("ReportError");
        errors.push_back(message);
    }
    void Warn(const std::string& message) override { warnings.push_back(message); }
};

} // namespace quorvane::testing
