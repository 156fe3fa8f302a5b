/*
 * Runs test code in a forked child process, so its effects stay out of the test process. One
 * runner returns the wait status, and another sends the body's string back through a pipe. A third
 * drops root to an ordinary user first, and Deadline arms an alarm for its lifetime.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::testing {

int RunInChildProcess(const std::function<void()>& body) {
    // Flushes every stdio stream before fork, so output still buffered is not written twice, once
    // by each process.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = -1;
    // If fork or waitpid fails, status stays -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        ADD_FAILURE() << "cannot run a child process";
    return status;
}

std::string RunInChildProcessFor(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "cannot make a pipe";
        return "";
    }
    int status = RunInChildProcess([&] {
        ::close(channel[0]);
        std::string result = body();
        for (std::size_t done = 0; done < result.size();) {
            ssize_t written = ::write(channel[1], result.data() + done, result.size() - done);
            // A failed write ends the child with status 3, which the status check below reports.
            if (written <= 0)
                ::_exit(3);
            done += static_cast<std::size_t>(written);
        }
        ::_exit(0);
    });
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reads until end of file, which comes once the child exits. This works because the parent has
    // already closed its own write end.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return result;
}

std::string RunAsOrdinaryUser(const std::function<std::string()>& body) {
    return RunInChildProcessFor([&] {
        // Only a root process switches, to group and user id 65534, with the group first because
        // after setuid the group can no longer be changed. On failure the body does not run.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("cannot become nobody");
        return body();
    });
}

// Arms an alarm of `seconds`. The destructor's alarm(0) cancels it, so SIGALRM is raised only if
// the scope outlasts it.
Deadline::Deadline(unsigned seconds) {
    ::alarm(seconds);
}

Deadline::~Deadline() {
    ::alarm(0);
}

} // namespace quorvane::testing
