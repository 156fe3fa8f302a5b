#pragma once

#include "engine/context/run_context.h"

namespace quorvane::engine {

// The run's files as a page listener gets them to write what it built beside the pages. A name
// the run must not write over (an input, the header or footer file, the main page or a page
// this run wrote) is refused with EEXIST, so that a text whose name happens to be the one a
// listener picks (an input called "index-search.htm") is never replaced; the run then fails and
// says which file it would not write.
class ListenerFiles : public PageFiles {
public:
    explicit ListenerFiles(RunContext& run) : run_(run) {}

    [[nodiscard]] std::unique_ptr<PageOutput> Open(const std::string& path, bool fresh,
                                                   int& error) override;
    [[nodiscard]] int MakeFolder(const std::string& path) override;
    [[nodiscard]] std::unique_ptr<PageOutput> OpenSaved(const std::string& path,
                                                        int& error) override;

private:
    // Refuses a name the run must keep; otherwise counts it among the files this run writes.
    [[nodiscard]] bool Claim(const std::string& path, int& error);

    RunContext& run_;
};

} // namespace quorvane::engine
