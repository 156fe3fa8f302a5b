/*
 * Installs one handler for SIGINT and SIGTERM. It removes the temporary files of the pages in
 * progress, may write a one-line report to stderr, then restores the default action and raises the
 * signal again so that the process ends by it. The report is built in Line's fixed buffer and
 * written with write(2). The progress shown comes from run_milestones::Read.
 * RemovePendingPagesOnInterrupt sets reportAs and clearLine before it installs the handler.
 */
#include "engine/files/interrupt_cleanup.h"

#include "engine/files/pending_pages.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace quorvane::engine {
namespace {

// Null means the handler removes files but writes no report.
const char* reportAs = nullptr;
// When set, the report starts with a carriage return and an erase-to-end-of-line sequence, so it
// replaces the progress bar on that line.
bool clearLine = false;

// What a signal handler may do to build a line: copy into a fixed buffer.
class Line {
public:
    void Add(const char* text) {
        // Stops at 512 bytes, so a longer report is cut off.
        for (; *text && used_ < sizeof text_; ++text)
            text_[used_++] = *text;
    }
    void Add(std::uint64_t number) {
        // 24 places hold the 20 digits of the largest 64-bit value. Digits are built from the
        // lowest up and copied back in reverse: 305 becomes '5','0','3', then "305".
        char digits[24];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (count > 0 && used_ < sizeof text_)
            text_[used_++] = digits[--count];
    }
    void WriteTo(int fd) const {
        std::size_t done = 0;
        while (done < used_) {
            ssize_t written = ::write(fd, text_ + done, used_ - done);
            // Gives up on an error or on a write of zero bytes, and leaves the report incomplete.
            if (written <= 0)
                return;
            done += static_cast<std::size_t>(written);
        }
    }

private:
    char text_[512];
    std::size_t used_ = 0;
};

void Report(int signal) {
    RunMilestones m = run_milestones::Read();
    Line line;
    if (clearLine)
        line.Add("\r\033[K");
    line.Add(reportAs);
    line.Add(signal == SIGINT ? ": interrupted" : ": terminated");
    // There are three outcomes: the main page was already in place, the run stopped inside a text,
    // or no run had started.
    if (m.running && m.mainPageFinished) {
        line.Add(" after every page was in place");
    } else if (m.running) {
        line.Add(" in text ");
        line.Add(m.textNumber);
        line.Add(" of ");
        line.Add(m.textCount);
        line.Add(": ");
        line.Add(m.pagesFinished);
        // The singular form is used for exactly 1, so 0 reads "0 finished pages are".
        line.Add(m.pagesFinished == 1 ? " finished page is" : " finished pages are");
        line.Add(" in place; the pages in progress, the main page among them, keep their old "
                 "contents");
    } else {
        line.Add(" before any page was written");
    }
    line.Add("\n");
    line.WriteTo(STDERR_FILENO);
}

void OnInterrupt(int signal) {
    // write, sigaction and raise may change errno, so it is restored for the interrupted code
    // before the handler returns.
    int savedErrno = errno;
    pending_pages::RemoveAll();
    if (reportAs)
        Report(signal);
    // End as the signal would have ended the program: it is blocked while this handler runs,
    // so it arrives, with its default action, as soon as the handler returns.
    struct sigaction fallback {};
    // The signal raised here stays blocked until the handler returns, and it is delivered then
    // with its default action.
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

void RemovePendingPagesOnInterrupt(const char* programName, bool stderrIsTerminal) {
    // Both values are stored before the handler is installed, so a signal that arrives right
    // afterwards finds them set.
    reportAs = programName;
    clearLine = stderrIsTerminal;
    struct sigaction action {};
    // Both signals are in sa_mask, so a SIGTERM that arrives during the SIGINT handling waits
    // instead of running a second handler.
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    ::sigaddset(&action.sa_mask, SIGINT);
    ::sigaddset(&action.sa_mask, SIGTERM);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace quorvane::engine
