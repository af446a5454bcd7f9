// Restoring the terminal: raw mode, and the handlers that leave the terminal
// as it was found on exit, on ending signals and on a stop.
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/files/fdio.h"
#include "platform/files/replacement.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_state.h"

namespace platform {
namespace term_detail {

TermState terminal;

void cookedNow() {
    if (terminal.raw) {
        ::tcsetattr(terminal.inFd, TCSANOW, &terminal.saved);
        terminal.raw = 0;
    }
}

void rawAgain() {
    if (terminal.rawWanted && !terminal.raw && ::tcsetattr(terminal.inFd, TCSANOW, &terminal.rawModes) == 0)
        terminal.raw = 1;
}

namespace {

bool handlersInstalled = false;
// Recursive: a hand-over draws the screen, which takes it again.
pthread_mutex_t terminalMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
pthread_t mainThread;

}  // namespace

TerminalLock::TerminalLock() { pthread_mutex_lock(&terminalMutex); }
TerminalLock::~TerminalLock() { pthread_mutex_unlock(&terminalMutex); }

namespace {

// The signals whose default action ends the program (SIGKILL cannot be caught).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};
// Faults that come back by themselves when the handler returns.
bool isFault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP || sig == SIGSYS;
}
struct sigaction previous[NSIG];

void appendDigits(char* buf, std::size_t& n, int v) {
    char digits[12];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (d > 0) buf[n++] = digits[--d];
}

// Async-signal-safe: no allocation, no stdio.
void emitReset() {
    int fd = terminal.outFd;
    int row = terminal.exitRow;
    if (fd < 0 || row < 0) return;
    terminal.exitRow = -1;
    char buf[64];
    std::size_t n = 0;
    auto add = [&](const char* s) {
        while (*s) buf[n++] = *s++;
    };
    add("\x1b[0m\x1b[?25h");
    if (terminal.shapeSet) add("\x1b[0 q");
    if (terminal.altScreen) {
        // The shell's own screen comes back, with its cursor where it was.
        add("\x1b[?1049l");
        terminal.altScreen = 0;
    } else if (row > 0) {
        add("\x1b[");
        appendDigits(buf, n, row);
        add(";1H\r\n");
    }
    writeAll(fd, buf, n);
}

void restoreNow() {
    emitReset();
    cookedNow();
}

// The terminal is this program's again: its colours are to be undone at the
// end, and the screen drawn whole. Async-signal-safe.
void markRetaken() {
    if (terminal.outFd >= 0 && terminal.exitRow < 0) terminal.exitRow = 0;
    terminal.generation = terminal.generation + 1;
}

// Takes the terminal back after a stop, if this program is in the foreground again.
void retakeNow() {
    if (terminal.childRunning) return;
    int fd = terminal.inFd >= 0 ? terminal.inFd : static_cast<int>(terminal.outFd);
    if (fd < 0) return;
    if (::tcgetpgrp(fd) != ::getpgrp()) {
        terminal.away = 1;  // in the background: taken back once in the foreground
        return;
    }
    terminal.away = 0;
    rawAgain();
    markRetaken();
}

void onSignal(int sig, siginfo_t* info, void*) {
    int savedErrno = errno;
    restoreNow();
    removePendingTemporaries();
    ::sigaction(sig, &previous[sig], nullptr);
    // A fault raised by the kernel recurs when the handler returns; any other
    // signal is raised again, blocked until the handler returns, then
    // delivered with the action the program had before.
    if (!(isFault(sig) && info && info->si_code > 0)) ::raise(sig);
    errno = savedErrno;
}

sigset_t stopSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    return set;
}

// A stop of the whole job reaches a child program too: this program stops
// after it, so the shell that sees this one stopped finds the terminal as
// the child left it. A child that does not stop is not waited for long.
void awaitChildStop() {
    for (int tries = 0; tries < 200; ++tries) {
        if (terminal.childStopped) return;  // the launcher has already seen it
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) != 0) return;  // no child
        if (info.si_pid != 0) return;
        timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// Ctrl-Z or a stop from outside. The stop signal stays blocked, with its
// default action, in every thread, so the kernel holds it pending and a
// continue that comes first cancels it. This thread waits for it to be
// pending, leaves the terminal as the shell needs it, and only then lets
// the signal through: the program stops on the very signal that was sent,
// never on one raised after a continue has already come.
void* watchStops(void* arg) {
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
    const sigset_t tstp = stopSignal();
    pollfd pfd{fd, POLLIN, 0};
    for (;;) {
        if (int r = ::poll(&pfd, 1, -1); r <= 0) {
            if (r < 0 && errno != EINTR) return nullptr;
            continue;
        }
        {
            TerminalLock lock;
            // A continue may have cancelled it meanwhile: then the terminal stays as it is.
            sigset_t pending;
            if (::sigpending(&pending) != 0 || !sigismember(&pending, SIGTSTP)) continue;
            terminal.stopping = 1;
            if (!terminal.childRunning) restoreNow();
            else awaitChildStop();
            ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here, unless continued already
            ::pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
            terminal.stopping = 0;
            retakeNow();
        }
        // Wakes the key wait, which then draws the screen again.
        ::pthread_kill(mainThread, SIGWINCH);
    }
    return nullptr;
}

void startStopWatcher() {
    const sigset_t tstp = stopSignal();
    ::signal(SIGTSTP, SIG_DFL);
    ::pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
    int fd = ::signalfd(-1, &tstp, SFD_CLOEXEC | SFD_NONBLOCK);
    // The watcher takes no signal but the stop it lets through.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &old);
    pthread_t watcher;
    bool started = fd >= 0 && ::pthread_create(&watcher, nullptr, watchStops,
                                               reinterpret_cast<void*>(static_cast<std::intptr_t>(fd))) == 0;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (started) {
        ::pthread_detach(watcher);
        return;
    }
    // Without the watcher a stop still stops, leaving the terminal as it is.
    if (fd >= 0) ::close(fd);
    ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
}

// Also after SIGSTOP, which cannot be caught: the shell may have changed the modes.
void onContinue(int) {
    int savedErrno = errno;
    if (!terminal.stopping) retakeNow();
    errno = savedErrno;
}

void restoreAtExit() { restoreNow(); }

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

bool inheritedIgnored(int sig) {
    struct sigaction old{};
    return ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

}  // namespace

bool retakeIfLost() {
    TerminalLock lock;
    if (terminal.childRunning || terminal.stopping || !terminal.rawWanted || terminal.inFd < 0) return false;
    if (::tcgetpgrp(terminal.inFd) != ::getpgrp()) return false;  // still in the background
    termios now{};
    if (::tcgetattr(terminal.inFd, &now) != 0) return false;
    if (!terminal.away && terminal.raw && sameModes(now, terminal.rawModes)) return false;
    const bool wasAway = terminal.away;
    terminal.raw = 0;
    rawAgain();
    terminal.away = 0;
    // Modes that cannot be set are not tried again at every key.
    if (!terminal.raw && !wasAway) return false;
    markRetaken();
    return true;
}

void installHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    std::atexit(restoreAtExit);
    std::vector<int> ending(std::begin(kEndingSignals), std::end(kEndingSignals));
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ending.push_back(sig);
    for (int sig : ending) {
        struct sigaction old{};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        // A signal the parent chose to ignore (nohup) stays ignored, and so does
        // one this program ignores on purpose.
        if (old.sa_handler == SIG_IGN) continue;
        previous[sig] = old;
        struct sigaction sa{};
        sa.sa_sigaction = onSignal;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        for (int other : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
    mainThread = ::pthread_self();
    if (!inheritedIgnored(SIGTSTP)) startStopWatcher();
    // No SA_RESTART: these interrupt the key wait so the screen is redrawn at once.
    struct sigaction cont{};
    cont.sa_handler = onContinue;
    sigemptyset(&cont.sa_mask);
    ::sigaction(SIGCONT, &cont, nullptr);
    struct sigaction winch{};
    winch.sa_handler = [](int) { terminal.generation = terminal.generation + 1; };
    sigemptyset(&winch.sa_mask);
    ::sigaction(SIGWINCH, &winch, nullptr);
}

}  // namespace term_detail

using namespace term_detail;

void enterRawMode(int fd) {
    TerminalLock lock;
    if (terminal.raw) return;
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    terminal.saved = t;
    terminal.inFd = fd;
    installHandlers();
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // ISIG stays on so that Ctrl-C interrupts; output processing stays on for stray messages.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // The suspend character stays as it was: Ctrl-Z suspends, as in any terminal program.
    terminal.rawModes = t;
    terminal.raw = 1;
    terminal.rawWanted = 1;
    // TCSANOW keeps keys typed ahead.
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        terminal.raw = 0;
        terminal.rawWanted = 0;
        return;
    }
    // The modes as the terminal took them, so that a later look finds
    // nothing changed where the driver kept a bit of its own.
    termios taken{};
    if (::tcgetattr(fd, &taken) == 0) terminal.rawModes = taken;
}

void restoreTerminal() {
    TerminalLock lock;
    terminal.rawWanted = 0;
    restoreNow();
}

}  // namespace platform
