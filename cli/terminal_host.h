#pragma once

#include "cli/options.h"
#include "engine/interfaces/conversion_host.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace quorvane::cli {

// The batch converter's host: a progress bar and the overwrite question on the terminal,
// errors and warnings on the error stream. The pages written are printed by the caller.
class TerminalHost : public engine::ConversionHost {
public:
    struct Terminal {
        std::istream& in;
        std::ostream& err;
        bool inIsTerminal;
        bool errIsTerminal;
    };

    TerminalHost(const Options& options, Terminal terminal);

    void BeginRun() override {}
    void SetFileProgress(std::int64_t value, std::int64_t maximum) override;
    void SetLineProgress(std::int64_t value, std::int64_t maximum) override {
        // Called for every line: redraw only when the bar would change.
        if (showProgress_ && value * kBarWidth / (maximum > 0 ? maximum : 1) != lineCells_)
            RedrawLines(value, maximum);
    }
    void ShowInputFile(const std::string& path) override;
    bool AskYesNo(const std::string& prompt) override;
    // Asking needs a terminal on stdin, unless --overwrite answers beforehand.
    bool CanAsk() const override;
    // The bell rings with the question itself.
    void Beep(engine::BeepKind) override {}
    void EndRun() override { ClearProgress(); }
    void StartHTMLEditor(const std::string&) override {}
    void ShowWrittenFiles(const engine::PageList&) override {}
    void ReportError(const std::string& message) override;
    // One line on the error stream, control characters written out, since the line comes from
    // the mail; none with -q: the page says the same, and warnings are no failure.
    void Warn(const std::string& message) override;

private:
    static constexpr std::int64_t kBarWidth = 30;

    void RedrawLines(std::int64_t value, std::int64_t maximum);
    void Draw();
    void ClearProgress();

    OverwriteAnswer overwrite_;
    Terminal terminal_;
    bool showProgress_;
    bool quiet_;
    bool drawn_ = false;
    std::int64_t fileValue_ = 0;
    std::int64_t fileMaximum_ = 0;
    std::int64_t lineCells_ = -1;
    std::string inputName_;
};

} // namespace quorvane::cli
