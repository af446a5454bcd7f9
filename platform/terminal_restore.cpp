// Restoring the terminal: raw mode, and the handlers that leave the terminal
// as it was found on exit, on ending signals and on a stop.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/fdio.h"
#include "platform/replacement.h"
#include "platform/terminal.h"
#include "platform/terminal_state.h"

namespace platform {
namespace term_detail {

TermState g;

void cookedNow() {
    if (g.raw) {
        ::tcsetattr(g.inFd, TCSANOW, &g.saved);
        g.raw = 0;
    }
}

void rawAgain() {
    if (g.rawWanted && !g.raw && ::tcsetattr(g.inFd, TCSANOW, &g.rawModes) == 0) g.raw = 1;
}

namespace {

bool handlersInstalled = false;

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
    int fd = g.outFd;
    int row = g.exitRow;
    if (fd < 0 || row < 0) return;
    g.exitRow = -1;
    char buf[64];
    std::size_t n = 0;
    auto add = [&](const char* s) {
        while (*s) buf[n++] = *s++;
    };
    add("\x1b[0m\x1b[?25h");
    if (g.shapeSet) add("\x1b[0 q");
    if (row > 0) {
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

// Takes the terminal back after a stop, if this program is in the foreground again.
void retakeNow() {
    if (g.childRunning) return;
    int fd = g.inFd >= 0 ? g.inFd : static_cast<int>(g.outFd);
    if (fd < 0) return;
    if (::tcgetpgrp(fd) != ::getpgrp()) return;  // in the background: the next continue will do
    rawAgain();
    if (g.outFd >= 0 && g.exitRow < 0) g.exitRow = 0;
    g.generation = g.generation + 1;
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

// Ctrl-Z from outside: leave the terminal as the shell needs it, stop, and
// take it back on continuing.
void onStop(int) {
    int savedErrno = errno;
    if (!g.childRunning) restoreNow();
    struct sigaction dfl{}, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, &mine);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here (unless no shell could ever continue us)
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    ::sigaction(SIGTSTP, &mine, nullptr);
    retakeNow();
    errno = savedErrno;
}

// Also after SIGSTOP, which cannot be caught: the shell may have changed the modes.
void onContinue(int) {
    int savedErrno = errno;
    retakeNow();
    errno = savedErrno;
}

void restoreAtExit() { restoreNow(); }

bool inheritedIgnored(int sig) {
    struct sigaction old{};
    return ::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

}  // namespace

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
    // No SA_RESTART: these interrupt the key wait so the screen is redrawn at once.
    if (!inheritedIgnored(SIGTSTP)) {
        struct sigaction stop{};
        stop.sa_handler = onStop;
        sigemptyset(&stop.sa_mask);
        sigaddset(&stop.sa_mask, SIGWINCH);
        ::sigaction(SIGTSTP, &stop, nullptr);
    }
    struct sigaction cont{};
    cont.sa_handler = onContinue;
    sigemptyset(&cont.sa_mask);
    ::sigaction(SIGCONT, &cont, nullptr);
    struct sigaction winch{};
    winch.sa_handler = [](int) { g.generation = g.generation + 1; };
    sigemptyset(&winch.sa_mask);
    ::sigaction(SIGWINCH, &winch, nullptr);
}

}  // namespace term_detail

using namespace term_detail;

void enterRawMode(int fd) {
    if (g.raw) return;
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    g.saved = t;
    g.inFd = fd;
    installHandlers();
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // ISIG stays on so that Ctrl-C interrupts; output processing stays on for stray messages.
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // The old console could not be suspended: Ctrl-Z is key 26 there.
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    g.rawModes = t;
    g.raw = 1;
    g.rawWanted = 1;
    // TCSANOW keeps keys typed ahead.
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        g.raw = 0;
        g.rawWanted = 0;
    }
}

void restoreTerminal() {
    g.rawWanted = 0;
    restoreNow();
}

}  // namespace platform
