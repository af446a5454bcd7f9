#include "platform/process/launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/files/doserror.h"
#include "platform/files/dosname.h"
#include "platform/terminal/terminal_state.h"

extern char** environ;

namespace platform {
namespace {

// Signals this program ignores for itself, and whether each had come in
// ignored already (then a child inherits it ignored, as it would have).
std::array<bool, NSIG> ignoredHere{};
std::array<bool, NSIG> ignoredBefore{};

// While a child runs, an ending signal meant for this program is passed on
// to it: the child ends first, and does not go on reading the terminal.
constexpr int kPassedOn[] = {SIGTERM, SIGHUP};
volatile std::sig_atomic_t runningChild = 0;
volatile std::sig_atomic_t passedOn = 0;

void passOn(int sig) {
    passedOn = sig;
    if (runningChild > 0) ::kill(runningChild, sig);
}

// The child stopped. A stop of the whole job (Ctrl-Z) stops this program
// too, by its own stop watcher; a stop of the child alone (from outside, or
// a read from the background) would leave the shell waiting for this
// program with a stopped job on its terminal, so this program stops as
// well: the shell sees the job stopped, and its fg continues both.
void followChildStop(pid_t pid) {
    term_detail::terminal.childStopped = 1;
    sigset_t pending;
    if (term_detail::terminal.stopping || (::sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP))) return;
    // A continue since then (the job's stop already handled and fg given): nothing to do.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WCONTINUED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return;
    ::kill(::getpid(), SIGTSTP);
}

// Waits for the child to end; its stops are followed as above.
int awaitEnd(pid_t pid) {
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFSTOPPED(status)) followChildStop(pid);
        else if (WIFCONTINUED(status)) term_detail::terminal.childStopped = 0;
        else break;
    }
    term_detail::terminal.childStopped = 0;
    return status;
}

// 0 when path is an executable regular file, else the old error code.
int checkCandidate(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return dosErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return doserr::kAccessDenied;
    if (::access(path.c_str(), X_OK) != 0) return doserr::kAccessDenied;
    return doserr::kNone;
}

}  // namespace

std::string programDirectory() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string_view exe(buf, static_cast<std::size_t>(n));
    auto slash = exe.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(exe.substr(0, slash == 0 ? 1 : slash));
}

namespace {

// The non-empty entries of PATH, in order.
std::vector<std::string> pathDirectories() {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    if (!path) return dirs;
    std::string_view rest(path);
    for (;;) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) dirs.emplace_back(dir);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return dirs;
}

// The first runnable name/dir of dirs; error as for findProgram.
std::optional<std::string> findIn(const std::vector<std::string>& dirs, const std::string& name, int& error) {
    bool sawUnrunnable = false;
    for (const std::string& dir : dirs) {
        std::string candidate = joinPath(dir, name);
        int e = checkCandidate(candidate);
        if (e == doserr::kNone) {
            error = doserr::kNone;
            return candidate;
        }
        if (e == doserr::kAccessDenied) sawUnrunnable = true;
    }
    error = sawUnrunnable ? doserr::kAccessDenied : doserr::kFileNotFound;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& name, int& error) {
    error = doserr::kFileNotFound;
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        error = checkCandidate(name);
        if (error == doserr::kNone) return name;
        return std::nullopt;
    }
    std::vector<std::string> dirs;
    if (std::string own = programDirectory(); !own.empty()) dirs.push_back(own);
    for (std::string& dir : pathDirectories()) dirs.push_back(std::move(dir));
    return findIn(dirs, name, error);
}

std::optional<std::string> findOnPath(const std::string& name) {
    int error = 0;
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    return findIn(pathDirectories(), name, error);
}

void ignoreSignalForThisProgram(int sig) {
    if (sig <= 0 || sig >= NSIG || ignoredHere[static_cast<std::size_t>(sig)]) return;
    struct sigaction ign{}, old{};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    if (::sigaction(sig, &ign, &old) != 0) return;
    ignoredHere[static_cast<std::size_t>(sig)] = true;
    ignoredBefore[static_cast<std::size_t>(sig)] = old.sa_handler == SIG_IGN;
}

LaunchResult ProcessLauncher::run(const std::string& program, const std::vector<std::string>& args) {
    LaunchResult result;
    auto path = findProgram(program, result.startError);
    if (!path) return result;

    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);

    // As system() does: the child takes Ctrl-C and Ctrl-\, the waiting parent not.
    struct sigaction ign{}, oldInt{}, oldQuit{};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    ::sigaction(SIGINT, &ign, &oldInt);
    ::sigaction(SIGQUIT, &ign, &oldQuit);
    struct sigaction pass{}, oldPassed[std::size(kPassedOn)]{};
    pass.sa_handler = passOn;
    sigemptyset(&pass.sa_mask);
    passedOn = 0;
    for (std::size_t i = 0; i < std::size(kPassedOn); ++i) {
        ::sigaction(kPassedOn[i], nullptr, &oldPassed[i]);
        if (oldPassed[i].sa_handler != SIG_IGN) ::sigaction(kPassedOn[i], &pass, nullptr);
    }

    // Ignored signals survive exec: give the child the actions this program found.
    sigset_t toDefault;
    sigemptyset(&toDefault);
    if (oldInt.sa_handler != SIG_IGN) sigaddset(&toDefault, SIGINT);
    if (oldQuit.sa_handler != SIG_IGN) sigaddset(&toDefault, SIGQUIT);
    for (int sig = 1; sig < NSIG; ++sig)
        if (ignoredHere[static_cast<std::size_t>(sig)] && !ignoredBefore[static_cast<std::size_t>(sig)])
            sigaddset(&toDefault, sig);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigdefault(&attr, &toDefault);
    posix_spawnattr_setsigmask(&attr, &noneBlocked);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    int err = ::posix_spawn(&pid, path->c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        result.startError = dosErrorFromErrno(err);
    } else {
        runningChild = pid;
        if (passedOn) ::kill(pid, passedOn);  // came while the child was being started
        const int status = awaitEnd(pid);
        if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
            result.exitStatus = 128 + result.signal;
        } else {
            result.exitStatus = WEXITSTATUS(status);
        }
    }
    runningChild = 0;
    for (std::size_t i = 0; i < std::size(kPassedOn); ++i) ::sigaction(kPassedOn[i], &oldPassed[i], nullptr);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    // The child has ended: now this program ends by the signal as it would have.
    if (int sig = passedOn) ::raise(sig);
    return result;
}

}  // namespace platform
