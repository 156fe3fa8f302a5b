/*
 * Puts the conversion host's output on the terminal: a one-line progress bar redrawn in place on
 * the error stream, the overwrite question, and warnings and errors. Each path that writes a
 * message first calls ClearProgress, so a text never lands after a half-drawn bar; drawn_ records
 * whether there is a bar on the line to erase. The bar shows only when the error stream is a
 * terminal and -q is off.
 */
#include "cli/terminal_host.h"

#include "cli/terminal_text.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>

namespace quorvane::cli {
namespace {

constexpr const char* kProgram = "quorvane-convert: ";

// Casting to unsigned char keeps std::tolower defined for bytes above 0x7F, as found in UTF-8
// sequences.
std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    // For example, "  yes\r" gives first 2 and last 4, so substr(2, 3) is "yes"; a blank line
    // gives "".
    return text.substr(first, last - first + 1);
}

} // namespace

TerminalHost::TerminalHost(const Options& options, Terminal terminal)
    : overwrite_(options.overwrite), terminal_(terminal),
      showProgress_(terminal.errIsTerminal && !options.quiet), quiet_(options.quiet) {}

void TerminalHost::SetFileProgress(std::int64_t value, std::int64_t maximum) {
    fileValue_ = value;
    fileMaximum_ = maximum;
    if (showProgress_)
        Draw();
}

void TerminalHost::ShowInputFile(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // Only the last path part is shown, so "in/a.txt" shows "a.txt"; a path ending in '/' shows
    // nothing.
    inputName_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

void TerminalHost::RedrawLines(std::int64_t value, std::int64_t maximum) {
    // The filled cells are value * 30 / maximum, capped at 30, so 50 of 200 lines gives 7 cells; a
    // maximum of 0 or less counts as 1.
    lineCells_ = std::min(kBarWidth, value * kBarWidth / (maximum > 0 ? maximum : 1));
    Draw();
}

void TerminalHost::Draw() {
    // lineCells_ starts at -1, which makes the first line progress always redraw; until then Draw
    // shows an empty bar.
    std::int64_t cells = std::max<std::int64_t>(lineCells_, 0);
    terminal_.err << "\r\033[K[" << std::string(static_cast<std::size_t>(cells), '#')
                  << std::string(static_cast<std::size_t>(kBarWidth - cells), '.') << "] "
                  << "file " << std::min(fileValue_, std::max<std::int64_t>(fileMaximum_ - 1, 1))
                  << "/" << std::max<std::int64_t>(fileMaximum_ - 1, 1) << ' ' << inputName_
                  << std::flush;
    drawn_ = true;
}

void TerminalHost::ClearProgress() {
    if (drawn_)
        terminal_.err << "\r\033[K" << std::flush;
    drawn_ = false;
}

bool TerminalHost::AskYesNo(const std::string& prompt) {
    ClearProgress();
    // An answer given by --overwrite wins over the terminal; without one and with no terminal on
    // stdin, the answer is no, which matches CanAsk.
    if (overwrite_ == OverwriteAnswer::Yes)
        return true;
    if (overwrite_ == OverwriteAnswer::No)
        return false;
    if (!terminal_.inIsTerminal)
        return false;
    std::string shown = prompt;
    // A carriage return would send the cursor back over the prompt, so each one becomes a line
    // break.
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    terminal_.err << '\a' << shown << " [y/N] " << std::flush;
    std::string answer;
    // End of input or a read error counts as no.
    if (!std::getline(terminal_.in, answer))
        return false;
    answer = ToLower(Trim(answer));
    return answer == "y" || answer == "yes";
}

bool TerminalHost::CanAsk() const {
    return overwrite_ != OverwriteAnswer::Ask || terminal_.inIsTerminal;
}

void TerminalHost::Warn(const std::string& message) {
    if (quiet_)
        return;
    ClearProgress();
    std::string line = EscapeControlCharacters(message);
    // Escaping leaves line feeds alone, so they are written out here to keep the warning on one
    // line; the search can restart at `at` because the replacement holds no line feed.
    for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
        line.replace(at, 1, "\\x0A");
    terminal_.err << kProgram << "warning: " << line << '\n' << std::flush;
}

void TerminalHost::ReportError(const std::string& message) {
    ClearProgress();
    std::size_t start = 0;
    // Each line of the message gets the program prefix. Because of <=, the text after the last
    // line feed is printed even when it is empty: "a\n" gives "a" and an empty line, and an empty
    // message gives one line.
    while (start <= message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        terminal_.err << kProgram << message.substr(start, end - start) << '\n';
        start = end + 1;
    }
    terminal_.err << std::flush;
}

} // namespace quorvane::cli
