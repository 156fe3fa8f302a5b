#pragma once

#include "engine/run_environment.h"
#include "engine/run_failure.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// The run's one open output page. Lines are collected in a buffer and written in large blocks;
// every line ends in CR LF. A failure to open, write or close a page is recorded in the run's
// FailureSlot and sticks to the page: its later writes are dropped, so the run only has to look
// at the slot between steps. What other pages hold is still written out when they close.
class PageWriter {
public:
    PageWriter(PageFiles& files, FailureSlot& failure);
    ~PageWriter();
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Opens `path` as the current page, created or emptied. Returns false on failure.
    bool OpenForWriting(const std::string& path) { return Open(path, false); }
    // Opens `path` as the current page, writing at its end. Returns false on failure.
    bool OpenForAppending(const std::string& path) { return Open(path, true); }
    // Flushes and closes the current page, if any. Returns false on failure.
    bool Close();

    // Writes bytes into the current line.
    void Write(std::string_view bytes) {
        if (bytes.size() <= buffer_.size() - used_) {
            bytes.copy(buffer_.data() + used_, bytes.size());
            used_ += bytes.size();
        } else {
            WriteSlow(bytes);
        }
    }
    // Writes `text` with every "<" as "&lt" and every ">" as "&gt" (no semicolons: pages have
    // always been written so). Code page 932 never uses these bytes inside a character.
    void WriteEscaped(std::string_view text);
    // Ends the current line with CR LF.
    void EndLine() { Write("\r\n"); }
    void WriteLine(std::string_view bytes) {
        Write(bytes);
        EndLine();
    }

private:
    bool Open(const std::string& path, bool append);
    void Break(int error);
    void WriteThrough(const char* data, std::size_t size);
    void WriteSlow(std::string_view bytes);
    bool Flush();

    PageFiles& files_;
    FailureSlot& failure_;
    std::unique_ptr<PageOutput> output_;
    std::string path_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool broken_ = false; // the current page failed: drop what is written to it
};

// Appends `text` to `out` escaped as PageWriter::WriteEscaped writes it.
void AppendEscaped(std::string_view text, std::string& out);

} // namespace quorvane::engine
