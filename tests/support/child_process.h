#pragma once

#include <functional>
#include <string>

namespace quorvane::testing {

// Runs `body` in a child process of its own and returns the child's wait status. The child
// ends with _exit(0) after `body`, unless `body` ends it first (a signal, _exit).
int RunInChildProcess(const std::function<void()>& body);

// Runs `body` in a child process and returns what it returned (a short text: it passes through
// a pipe that is read once the child has ended).
std::string RunInChildProcessFor(const std::function<std::string()>& body);

// Runs `body` in a child process and returns what it returned. When this process is root, the
// child first becomes the user nobody, so that file permissions hold as they do for any user
// (CI runs as root). Files the child must reach need permissions for others.
std::string RunAsOrdinaryUser(const std::function<std::string()>& body);

// Ends the test program with SIGALRM when the object is not gone within `seconds`: a test of
// something that must not wait for ever fails instead of hanging.
class Deadline {
public:
    explicit Deadline(unsigned seconds);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

} // namespace quorvane::testing
