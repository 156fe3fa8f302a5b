#pragma once

#include <optional>
#include <string>

namespace quorvane::engine {

// What stopped a run part-way.
struct RunFailure {
    enum class Kind {
        Read,     // a file it could not read
        Write,    // a page it could not write
        Unasked,  // a page that exists, and a host that cannot ask whether to overwrite it
        Memory,   // memory ran out
        Internal, // anything else thrown; `path` holds what it said
        Stopped,  // the one who started the run stopped it (RunEnvironment::stop)
    };
    Kind kind = Kind::Write;
    std::string path;
    int error = 0; // errno value
};

// Holds the first failure of a run. Later failures are consequences of the first (a page that
// failed to write also fails to close) and are not worth reporting.
class FailureSlot {
public:
    void Record(RunFailure::Kind kind, const std::string& path, int error) {
        if (!failure_)
            failure_ = RunFailure{kind, path, error};
    }
    [[nodiscard]] bool Has() const { return failure_.has_value(); }
    [[nodiscard]] const std::optional<RunFailure>& Get() const { return failure_; }

private:
    std::optional<RunFailure> failure_;
};

} // namespace quorvane::engine
