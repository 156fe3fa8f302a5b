#pragma once

#include "engine/interfaces/run_environment.h"
#include "engine/interfaces/run_failure.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::engine {

// The pages a run is writing. One is current and takes what is written; a page that holds an
// index stays open beneath the pages it lists until they are finished, and is current again
// then. Each open page collects its lines in a buffer of its own, written out in large blocks,
// so that turning from a child page to its index page and back costs no write; every line ends
// in CR LF. A page takes the place of the file at its name only when it is finished, so an
// interrupted or failed run leaves every file as it was or replaced by a whole page.
//
// A failure to start, write or finish a page is recorded in the run's FailureSlot; from then
// on nothing more is written, so the run only has to look at the slot between steps, and the
// pages not finished are discarded.
class PageWriter {
public:
    PageWriter(PageFiles& files, FailureSlot& failure);
    // Discards every page not finished.
    ~PageWriter();
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Starts the page `path` as the current page; the page in hand, if any, waits beneath it.
    // `fresh` as PageFiles::Open takes it. Returns false on failure.
    bool Start(const std::string& path, bool fresh = false);
    // Finishes the current page: it takes the place of the file at its name, and the page
    // beneath it is current again. After a failure of the run nothing is finished any more: the
    // pages wait for DiscardAll. Returns false on failure.
    bool Finish();
    // Discards every page not finished: the files at their names stay as they were. Returns
    // their paths, with the page that failed to be put in place, if any.
    std::vector<std::string> DiscardAll();
    // The number of pages started and not finished.
    [[nodiscard]] std::size_t OpenPages() const { return pages_.size(); }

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
    // always been written so). Neither code page 932 nor UTF-8 uses these bytes inside a character.
    void WriteEscaped(std::string_view text);
    // How many bytes the current page holds so far: a position for InsertAt.
    [[nodiscard]] std::uint64_t Position() const {
        return pages_.empty() ? 0 : pages_.back().passed + used_;
    }
    // Puts `bytes` into the current page at `position`, an earlier Position(), moving what was
    // written after it. What is still in the buffer moves there; a page larger than the buffer
    // moves its file.
    void InsertAt(std::uint64_t position, std::string_view bytes);
    // Ends the current line with CR LF.
    void EndLine() { Write("\r\n"); }
    void WriteLine(std::string_view bytes) {
        Write(bytes);
        EndLine();
    }

private:
    struct Page {
        std::string path;
        std::unique_ptr<PageOutput> output;
        std::vector<char> buffer; // of a page beneath the current one
        std::size_t used;
        std::uint64_t passed; // bytes passed on to `output`
    };

    void Fail(const std::string& path, int error);
    void WriteThrough(const char* data, std::size_t size);
    void WriteSlow(std::string_view bytes);
    void Flush();

    PageFiles& files_;
    FailureSlot& failure_;
    std::vector<Page> pages_; // the current page last
    std::vector<char> buffer_; // what is written to the current page and not yet passed on
    std::size_t used_ = 0;
    std::vector<std::vector<char>> spareBuffers_; // of pages finished, for the next ones
    std::vector<std::string> notPublished_;      // a page that could not be put in place
};

// Appends `text` to `out` escaped as PageWriter::WriteEscaped writes it.
void AppendEscaped(std::string_view text, std::string& out);

} // namespace quorvane::engine
