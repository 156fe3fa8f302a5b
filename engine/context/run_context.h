#pragma once

#include "engine/context/encoded_settings.h"
#include "engine/files/file_identity.h"
#include "engine/files/output_folder.h"
#include "engine/files/page_writer.h"
#include "engine/interfaces/capture_state.h"
#include "engine/interfaces/conversion_host.h"
#include "engine/interfaces/conversion_settings.h"
#include "engine/interfaces/cut_short_text.h"
#include "engine/interfaces/mail_layout.h"
#include "engine/interfaces/page_list.h"
#include "engine/interfaces/page_text_listener.h"
#include "engine/interfaces/run_environment.h"
#include "engine/interfaces/run_failure.h"
#include "engine/interfaces/text_source.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::engine {

// Everything one run shares between its steps: its own copy of the settings, their encoded
// texts, the host, the current page, and what the run has written so far.
struct RunContext {
private:
    // The real file system when the environment gives no other; declared first, so that it
    // outlives the pages written through it.
    std::unique_ptr<PageFiles> realFiles_;

public:
    RunContext(const ConversionSettings& settings, ConversionHost& host,
               const RunEnvironment& environment);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    [[nodiscard]] bool Failed() const { return failure.Has(); }
    // Whether the run goes on: false once it failed, or once it was asked to stop, which is
    // recorded then as its failure. Cheap enough to ask for every line.
    [[nodiscard]] bool Going() {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed) && !failure.Has())
            failure.Record(RunFailure::Kind::Stopped, "", 0);
        return !failure.Has();
    }
    [[nodiscard]] std::tm LocalTime() const;

    // Starts `path` as a new page of this run, above the page in hand: records it in
    // OutFileList and among the pages written. Returns false on failure.
    bool StartPage(const std::string& path) { return StartPage(path, files.Identify(path)); }
    // The same for a page whose identity the caller has just taken.
    bool StartPage(const std::string& path, const FileIdentity& file);
    // Whether `path` is a file the run reads or a page it has written (or set aside a name for).
    [[nodiscard]] bool IsTaken(const std::string& path) const;

    const ConversionSettings settings;
    const EncodedSettings text;
    ConversionHost& host;
    FailureSlot failure;
    PageFiles& pageFiles; // where pages and the files saved beside them are written
    PageWriter page;
    PageList OutFileList;
    std::uint64_t ChildCounter = 0;
    CaptureState capture;
    FileRegistry files;
    FolderNames outputFolderNames; // what the pages' folder held when the run took it
    std::vector<CutShortText> cutShort;
    const bool indexMode;  // two or more inputs, each on a page of its own
    const bool splitting;  // automatic splitting is on and has a marker, or in mail mode
    // Pages get rows in an index table from what their lines say, so their captures are kept
    // (in mail mode the rows come from the messages themselves).
    const bool capturing;
    const bool hidesAddresses; // mail mode: mail addresses are shown without their domain
    const bool marksText;      // text lines get links, or have addresses hidden
    std::uint64_t mailMessages = 0; // mail mode: the messages written so far
    MailLayout* const mail; // mail mode: lays out the messages
    TextSources& sources;  // where the inputs, the header file and the footer file are read
    const TextOptions textOptions;
    // The thread page of the index page in hand: mail mode with splitting and ThreadIndex on;
    // nullptr otherwise.
    const std::unique_ptr<MailThreadPage> threads;
    // Told what the listed pages show: only a run that writes an index lists pages.
    PageTextListener* const pageTexts;
    // What the listener has the pages carry; empty without one.
    const PageAdditions additions;
    bool listedPageInHand = false; // the listener has been told of a page not yet ended
    bool listedPageShowsText = false; // and of some text on it
    std::string shownScratch;      // a shown line put together for the listener

private:
    std::function<std::tm()> localTime_;
    const std::atomic<bool>* stop_;
};

} // namespace quorvane::engine
