// Runs a piece of a test as a second user (nobody), in a child process, for
// the checks of what one user may do to another's files. Needs root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

inline bool canActAsSecondUser() { return ::geteuid() == 0; }

// The body's result (0..255) as the child's exit status, or -1 when the
// child could not become the second user or did not end by itself.
inline int asSecondUser(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testing_support
