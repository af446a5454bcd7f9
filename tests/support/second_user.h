// Runs a piece of a test as a second user (nobody), in a child process, for
// the checks of what one user may do to another's files. Needs root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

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

// The kernel's own protection of links in shared folders
// (fs.protected_symlinks) refuses the planted links that the programs' rule
// refuses, so where it is on it would hide a program without the rule. Turned
// off for one scope where it is on and root may change it, and put back.
class KernelLinkProtectionOff {
public:
    KernelLinkProtectionOff() {
        std::ifstream in(kSetting);
        if (!(in >> old_) || old_ == "0" || ::geteuid() != 0) return;
        std::ofstream out(kSetting);
        changed_ = static_cast<bool>(out << "0\n") && static_cast<bool>(out.flush());
    }
    ~KernelLinkProtectionOff() {
        if (changed_) std::ofstream(kSetting) << old_ << "\n";
    }
    KernelLinkProtectionOff(const KernelLinkProtectionOff&) = delete;
    KernelLinkProtectionOff& operator=(const KernelLinkProtectionOff&) = delete;

private:
    static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";
    std::string old_;
    bool changed_ = false;
};

}  // namespace testing_support
