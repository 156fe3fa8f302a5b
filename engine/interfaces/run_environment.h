#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace quorvane::engine {

class MailLayout;
class PageTextListener;
class TextSources;

// One output page being written, not yet in place: the file at its name keeps what it held
// until the page is published. Functions return 0 or an errno value.
class PageOutput {
public:
    // A page neither published nor discarded is discarded.
    virtual ~PageOutput() = default;
    [[nodiscard]] virtual int Write(const char* data, std::size_t size) = 0;
    // Puts `size` bytes at `offset` of what has been written, moving what follows: a child
    // page learns the name of the page after it only when it ends, and its first line of links
    // needs that name. Pages that cannot do so return ENOTSUP.
    [[nodiscard]] virtual int InsertAt(std::uint64_t offset, const char* data, std::size_t size);
    // The page is complete: it takes the place of the file at its name, whole.
    [[nodiscard]] virtual int Publish() = 0;
    // The page will not be completed: what was written goes, and the file at its name stays as
    // it was.
    virtual void Discard() = 0;
};

// Starts output pages. The run writes through the real file system; tests substitute pages that
// fail or stop after a number of bytes, or that stay in memory.
class PageFiles {
public:
    virtual ~PageFiles() = default;
    // Starts the page that will replace (or create) the file at `path` when it is published.
    // `fresh`: the run found nothing at `path` a moment ago and so asked no one; a file that
    // appears there meanwhile is not written over, and publishing fails with EEXIST. Returns
    // nullptr and sets `error` to an errno value when it cannot.
    [[nodiscard]] virtual std::unique_ptr<PageOutput> Open(const std::string& path, bool fresh,
                                                           int& error) = 0;

    // Files saved beside the pages (a mail's attachments) go into folders of their own.

    // Makes the folder `path` unless there is one. Returns 0 or an errno value (ENOTDIR when
    // something else has the name). The default has no folders to make, as pages kept in
    // memory need none.
    [[nodiscard]] virtual int MakeFolder(const std::string& path);
    // Starts a saved file that will replace (or create) the file at `path` when published, as
    // a page does. What it holds came from outside, so it is never executable, whatever the
    // file it replaces was: it is made with mode 0644 (less the umask), and a link at `path`
    // is replaced, not followed. The default starts it as a page.
    [[nodiscard]] virtual std::unique_ptr<PageOutput> OpenSaved(const std::string& path,
                                                                int& error);
};

// The real file system, for one run. A page is written into a hidden temporary file beside its
// final name and renamed over it when published; a page whose name is a device or a pipe is
// written straight into it. The folder the pages go to is kept open, so each page is created
// and put in place by its name in it rather than by its whole path; do not keep the object
// beyond the run, or a folder moved or replaced meanwhile would still be the one written to.
[[nodiscard]] std::unique_ptr<PageFiles> NewRealPageFiles();

// What a run takes from its surroundings besides its settings and host.
struct RunEnvironment {
    PageFiles* files = nullptr;          // nullptr: the real file system
    TextSources* sources = nullptr;      // nullptr: texts read as code page 932 bytes (ByteTextSources)
    std::function<std::tm()> localTime;  // empty: the local time of the system clock
    PageTextListener* pageTexts = nullptr; // told the text of every listed page; nullptr: none
    unsigned decodeThreads = 0; // mail mode: see TextOptions::decodeThreads
    MailLayout* mail = nullptr; // mail mode: lays out the messages; a run without one fails
    // Set from another thread to stop the run at the next line, message or input it reads, as
    // an interrupt does: the finished pages stay, the pages in progress (the main page among
    // them) keep what they held, and the run fails with RunFailure::Kind::Stopped. A run that
    // waits for its output folder gives up then, refused. nullptr: the run cannot be stopped.
    const std::atomic<bool>* stop = nullptr;
};

} // namespace quorvane::engine
