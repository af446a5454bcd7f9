#include "platform/terminal.h"

#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "platform/fdio.h"
#include "platform/replacement.h"

namespace platform {
namespace {

// ---- restoring the terminal ----
//
// Kept in plain globals because the signal handlers read them.
struct TermState {
    int inFd = -1;
    termios saved{};
    termios rawModes{};
    // The terminal is in raw mode now / the program wants it so.
    volatile std::sig_atomic_t raw = 0;
    volatile std::sig_atomic_t rawWanted = 0;
    // A child program has the terminal: stop and continue leave it alone.
    volatile std::sig_atomic_t childRunning = 0;
    // Descriptor of the live ANSI display, or -1.
    volatile std::sig_atomic_t outFd = -1;
    // -1: nothing to undo on the output; 0: reset colours only; n > 0: also
    // put the cursor on the line after row n.
    volatile std::sig_atomic_t exitRow = -1;
    // The program set a cursor shape, so the terminal's own is put back.
    volatile std::sig_atomic_t shapeSet = 0;
    // Bumped by a resize or a continue: what the terminal shows must be redrawn.
    volatile std::sig_atomic_t generation = 0;
};
TermState g;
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

void cookedNow() {
    if (g.raw) {
        ::tcsetattr(g.inFd, TCSANOW, &g.saved);
        g.raw = 0;
    }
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
    if (g.rawWanted && !g.raw && ::tcsetattr(g.inFd, TCSANOW, &g.rawModes) == 0) g.raw = 1;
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

// ---- key decoding ----

int ext(int scanCode) { return kExtendedKey | scanCode; }

// Final byte of a cursor-style sequence (CSI or SS3) as a key, or 0.
int cursorKey(char f) {
    switch (f) {
    case 'A': case 'a': return ext(scan::Up);
    case 'B': case 'b': return ext(scan::Down);
    case 'C': case 'c': return ext(scan::Right);
    case 'D': case 'd': return ext(scan::Left);
    case 'H': return ext(scan::Home);
    case 'F': return ext(scan::End);
    case 'P': return ext(scan::F1);
    case 'Q': return ext(scan::F1 + 1);
    case 'R': return ext(scan::F1 + 2);
    case 'S': return ext(scan::F1 + 3);
    default: return 0;
    }
}

// CSI n ~ (also the rxvt forms ending in ^ and @), or 0.
int tildeKey(int n) {
    switch (n) {
    case 1: case 7: return ext(scan::Home);
    case 2: return ext(scan::Ins);
    case 3: return ext(scan::Del);
    case 4: case 8: return ext(scan::End);
    case 5: return ext(scan::PgUp);
    case 6: return ext(scan::PgDn);
    case 11: case 12: case 13: case 14: case 15: return ext(scan::F1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21: return ext(scan::F1 + 5 + (n - 17));
    case 23: return ext(scan::F11);
    case 24: return ext(scan::F12);
    default: return 0;
    }
}

constexpr std::size_t kNeedMore = static_cast<std::size_t>(-1);
// Longer parameter runs are not keys; stop waiting for their end.
constexpr std::size_t kMaxSequence = 32;

// Decodes the escape sequence at s[i] (s[i] == ESC). Returns its length with
// key set (0 when it is swallowed), or kNeedMore when it may still go on.
std::size_t decodeEscape(std::string_view s, std::size_t i, int& key) {
    key = 0;
    if (i + 1 >= s.size()) return kNeedMore;
    char intro = s[i + 1];
    if (intro != '[' && intro != 'O') {
        key = kEscape;  // ESC followed by an ordinary byte: two keys
        return 1;
    }
    std::size_t j = i + 2;
    if (intro == '[' && j < s.size() && s[j] == '[') {
        // Linux console F1..F5: ESC [ [ A..E
        if (j + 1 >= s.size()) return kNeedMore;
        char f = s[j + 1];
        if (f >= 'A' && f <= 'E') key = ext(scan::F1 + (f - 'A'));
        return j + 2 - i;
    }
    std::size_t paramStart = j;
    while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) <= 0x3F) {
        if (j - i > kMaxSequence) return j - i;
        ++j;
    }
    if (j >= s.size()) return kNeedMore;
    auto f = static_cast<unsigned char>(s[j]);
    if (f < 0x40 || f > 0x7E) return j - i;  // broken off: drop what came, keep the byte
    std::string_view params = s.substr(paramStart, j - paramStart);
    std::size_t len = j + 1 - i;
    // Private markers and intermediates belong to replies, not keys.
    for (char c : params)
        if (!((c >= '0' && c <= '9') || c == ';')) return len;
    int first = 0;
    std::from_chars(params.data(), params.data() + params.size(), first);
    char fc = static_cast<char>(f);
    if (intro == '[' && (fc == '~' || fc == '^' || fc == '@')) key = tildeKey(first);
    else if (intro == '[' && fc == 'Z') key = ext(15);  // shift-tab
    else key = cursorKey(fc);
    return len;
}

// Bytes a UTF-8 sequence with this lead byte should have (0: not a lead byte).
int utf8Length(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b >> 5) == 6) return 2;
    if ((b >> 4) == 14) return 3;
    if ((b >> 3) == 30) return 4;
    return 0;
}

// ---- display ----

constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour order -> ANSI
constexpr long kRedrawNs = 50'000'000;
constexpr unsigned kPollClockEvery = 64;

void appendNumber(std::string& out, int v) {
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendSgr(std::string& out, std::uint8_t a) {
    int fg = a & 0x0F;
    int bg = (a >> 4) & 0x07;
    out += "\x1b[0;";
    appendNumber(out, (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]);
    out += ';';
    appendNumber(out, 40 + kAnsiColour[bg]);
    if (a & 0x80) out += ";5";
    out += 'm';
}

void appendGoto(std::string& out, int row, int col) {
    out += "\x1b[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, col);
    out += 'H';
}

const std::array<std::string, 256>& glyphs() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int b = 0; b < 256; ++b) t[b] = cp437ToUtf8(static_cast<std::uint8_t>(b));
        return t;
    }();
    return table;
}

long long monoCoarseNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// A cell shows something if it holds a glyph or a coloured background.
bool visible(const Cell& c) { return c.ch != ' ' || (c.attr & 0x70) != 0; }

// The row after which the shell prompt should appear.
int exitRowFor(const Screen& s) {
    int last = 0;
    for (int r = Screen::kRows; r >= 1 && last == 0; --r) {
        const Cell* row = s.rowCells(r);
        for (int c = 0; c < Screen::kCols; ++c)
            if (visible(row[c])) {
                last = r;
                break;
            }
    }
    int cursorUsed = s.col() > 1 ? s.row() : s.row() - 1;
    return std::max(last, cursorUsed);
}

class AnsiDisplay : public Display {
public:
    explicit AnsiDisplay(int fd) : fd_(fd) {
        int mode = 0;
        linuxVt_ = ::ioctl(fd, KDGETMODE, &mode) == 0;
        const char* term = std::getenv("TERM");
        linuxTerm_ = linuxVt_ || (term && std::strcmp(term, "linux") == 0);
        installHandlers();
        g.outFd = fd;
        g.exitRow = 0;
    }
    ~AnsiDisplay() override {
        if (g.outFd == fd_) {
            g.outFd = -1;
            g.exitRow = -1;
        }
    }

    void bell() override { bellPending_ = true; }
    void invalidate() override { drawn_ = false; }

    void cursorShape(CursorShape shape) override {
        if (shape == shape_) return;
        if (shape != CursorShape::Hidden && shape != CursorShape::Default) g.shapeSet = 1;
        // Hidden keeps the form; showing again brings back the one set last.
        if (shape != CursorShape::Hidden) form_ = shape;
        shape_ = shape;
        formDirty_ = true;
    }

    bool usable() override {
        checkSize();
        return !tooSmall_;
    }

    void handOver(const Screen&) override {
        g.childRunning = 1;
        g.exitRow = -1;
        std::string out = "\x1b[0m";
        if (g.shapeSet) out += "\x1b[0 q";
        out += "\x1b[?25h";
        writeAll(fd_, out.data(), out.size());
        attr_ = -1;
        cursorShown_ = true;
    }

    void takeBack(const Screen& s) override {
        g.childRunning = 0;
        g.exitRow = 0;
        drawn_ = false;
        formDirty_ = form_ != CursorShape::Default;
        present(s);
    }

    void present(const Screen& s) override {
        checkSize();
        if (tooSmall_) {
            showTooSmall();
            return;
        }
        if (drawn_ && s.version() == version_ && !bellPending_ && !formDirty_ &&
            cursorShown_ == (shape_ != CursorShape::Hidden))
            return;
        version_ = s.version();
        lastPresentNs_ = monoCoarseNs();
        out_.clear();
        bool full = !drawn_;
        if (full) {
            out_ += "\x1b[0m\x1b[2J";
            attr_ = -1;
            termCol_ = termRow_ = 0;
        }
        std::size_t before = out_.size();
        const auto& glyph = glyphs();
        for (int r = 1; r <= Screen::kRows; ++r) {
            const Cell* row = s.rowCells(r);
            Cell* shown = &shown_[(r - 1) * Screen::kCols];
            for (int c = 1; c <= Screen::kCols; ++c) {
                const Cell& cell = row[c - 1];
                if (!full && cell == shown[c - 1]) continue;
                moveTo(s, r, c);
                if (cell.attr != attr_) {
                    appendSgr(out_, cell.attr);
                    attr_ = cell.attr;
                }
                out_ += glyph[cell.ch];
                shown[c - 1] = cell;
                // After column 80 the terminal holds a pending wrap: position unknown.
                if (c == Screen::kCols) termRow_ = termCol_ = 0;
                else termCol_ = c + 1;
            }
        }
        bool changed = out_.size() != before;
        if (termRow_ != s.row() || termCol_ != s.col()) {
            appendGoto(out_, s.row(), s.col());
            termRow_ = s.row();
            termCol_ = s.col();
        }
        // The cursor is hidden while cells change, so it never flickers across the screen.
        if (changed && cursorShown_) {
            out_.insert(0, "\x1b[?25l");
            cursorShown_ = false;
        }
        if (formDirty_) {
            out_ += form_ == CursorShape::Block       ? "\x1b[1 q"
                    : form_ == CursorShape::Underline ? "\x1b[3 q"
                                                      : "\x1b[0 q";
            formDirty_ = false;
        }
        if (bellPending_) {
            out_ += '\a';
            bellPending_ = false;
        }
        // Last of all, so that a shown cursor marks a finished frame.
        bool wantShown = shape_ != CursorShape::Hidden;
        if (wantShown != cursorShown_) {
            out_ += wantShown ? "\x1b[?25h" : "\x1b[?25l";
            cursorShown_ = wantShown;
        }
        drawn_ = true;
        writeAll(fd_, out_.data(), out_.size());
        g.exitRow = exitRowFor(s);
    }

    void poll(const Screen& s) override {
        if (++pollCount_ % kPollClockEvery != 0) return;
        if (monoCoarseNs() - lastPresentNs_ < kRedrawNs) return;
        present(s);
    }

    void finish(const Screen& s) override {
        if (toneHz_) noTone();
        // A program that never touched the screen leaves the terminal alone.
        if (!drawn_ && s.version() == 0) {
            g.exitRow = -1;
            return;
        }
        present(s);
        out_.clear();
        out_ += "\x1b[0m";
        int row = exitRowFor(s);
        if (row > 0) {
            appendGoto(out_, row, 1);
            out_ += "\r\n";
        } else {
            appendGoto(out_, 1, 1);
        }
        out_ += "\x1b[?25h";
        if (g.shapeSet) out_ += "\x1b[0 q";
        writeAll(fd_, out_.data(), out_.size());
        attr_ = -1;
        termRow_ = termCol_ = 0;
        g.exitRow = -1;
    }

    void tone(int hz) override {
        if (hz <= 0) {
            noTone();
            return;
        }
        toneHz_ = hz;
        ioctlTone_ = linuxVt_ && ::ioctl(fd_, KIOCSOUND, 1193180 / hz) == 0;
    }

    void noTone() override {
        if (ioctlTone_) ::ioctl(fd_, KIOCSOUND, 0);
        else if (toneHz_ && linuxTerm_) writeAll(fd_, "\x1b[10]\x1b[11]", 10);  // default bell back
        toneHz_ = 0;
        ioctlTone_ = false;
    }

    void delay(int ms) override {
        while (ms > 0) {
            // Without the sound ioctl, a sounding tone is a bell of the delay's length.
            int part = std::min(ms, 1000);
            if (toneHz_ && !ioctlTone_ && linuxTerm_) {
                std::string seq = "\x1b[10;";
                appendNumber(seq, toneHz_);
                seq += "]\x1b[11;";
                appendNumber(seq, part);
                seq += "]\a";
                writeAll(fd_, seq.data(), seq.size());
            }
            timespec ts{part / 1000, static_cast<long>(part % 1000) * 1'000'000L};
            while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
            }
            ms -= part;
        }
    }

private:
    // A resize or a continue since the last look: measure the terminal again
    // and draw everything anew.
    void checkSize() {
        if (sizeKnown_ && g.generation == sizeGen_) return;
        sizeKnown_ = true;
        sizeGen_ = g.generation;
        drawn_ = false;
        // A stop on the way put the terminal's own cursor back.
        formDirty_ = formDirty_ || form_ != CursorShape::Default;
        TermSize sz = terminalSize(fd_);
        bool small = tooSmall(sz);
        if (small && (!tooSmall_ || sz.cols != small_.cols || sz.rows != small_.rows)) smallShown_ = false;
        tooSmall_ = small;
        small_ = sz;
    }

    // Told on the terminal itself, as at start-up; the screen comes back once it is large enough.
    void showTooSmall() {
        if (smallShown_) return;
        smallShown_ = true;
        std::string out = "\x1b[0m\x1b[2J\x1b[H";
        out += tooSmallMessage(small_);
        out += "\x1b[?25h";
        writeAll(fd_, out.data(), out.size());
        attr_ = -1;
        termRow_ = termCol_ = 0;
        cursorShown_ = true;
    }

    void moveTo(const Screen& s, int r, int c) {
        if (termRow_ == r && termCol_ == c) return;
        // A short gap of unchanged cells in the current colours is cheaper to rewrite.
        if (termRow_ == r && termCol_ > 0 && termCol_ < c && c - termCol_ <= 4) {
            const Cell* row = s.rowCells(r);
            bool same = true;
            for (int k = termCol_; k < c; ++k) same = same && row[k - 1].attr == attr_;
            if (same) {
                for (int k = termCol_; k < c; ++k) out_ += glyphs()[row[k - 1].ch];
                termCol_ = c;
                return;
            }
        }
        appendGoto(out_, r, c);
        termRow_ = r;
        termCol_ = c;
    }

    int fd_;
    std::array<Cell, Screen::kCols * Screen::kRows> shown_{};
    bool drawn_ = false;
    std::uint64_t version_ = 0;
    int attr_ = -1;                  // colours last sent, -1 unknown
    int termRow_ = 0, termCol_ = 0;  // terminal cursor, 0 unknown
    bool bellPending_ = false;
    std::string out_;
    unsigned pollCount_ = 0;
    long long lastPresentNs_ = 0;
    bool linuxVt_ = false;
    bool linuxTerm_ = false;
    int toneHz_ = 0;
    bool ioctlTone_ = false;
    CursorShape shape_ = CursorShape::Default;
    CursorShape form_ = CursorShape::Default;  // the shape while shown
    bool formDirty_ = false;
    bool cursorShown_ = true;
    bool sizeKnown_ = false;
    std::sig_atomic_t sizeGen_ = 0;
    bool tooSmall_ = false;
    bool smallShown_ = false;
    TermSize small_;
};

// ---- keys ----

class TerminalKeys : public KeySource {
public:
    explicit TerminalKeys(int fd) : fd_(fd), seen_(g.generation) {}

    bool interactive() const override { return true; }

    std::optional<int> readKey() override {
        for (;;) {
            if (!keys_.empty()) {
                int k = keys_.front();
                keys_.pop_front();
                return k;
            }
            if (redrawDue()) {
                seen_ = g.generation;
                return kRedrawRequest;
            }
            if (eof_) {
                if (buf_.empty()) return std::nullopt;
                decode(true);
                continue;
            }
            // A sequence has begun: give the rest a moment, else take it as it stands.
            if (!buf_.empty() && !readable(kEscapeWaitMs)) {
                if (!redrawDue()) decode(true);
                continue;
            }
            if (fill()) decode(false);
        }
    }

    bool keyWaiting() override {
        while (keys_.empty() && !eof_ && readable(0))
            if (fill()) decode(false);
        // At the end of input, say so, so that the next readKey can report it.
        return !keys_.empty() || !buf_.empty() || eof_;
    }

    // The child gets the terminal in the modes the program found it in.
    void handOver() override {
        g.childRunning = 1;
        cookedNow();
    }
    void discardTyped() override {
        buf_.clear();
        keys_.clear();
        ::tcflush(fd_, TCIFLUSH);
    }
    void takeBack() override {
        g.childRunning = 0;
        if (g.rawWanted && !g.raw && ::tcsetattr(g.inFd, TCSANOW, &g.rawModes) == 0) g.raw = 1;
    }

private:
    static constexpr int kEscapeWaitMs = 50;

    bool redrawDue() const { return g.generation != seen_; }

    bool readable(int timeoutMs) {
        pollfd pfd{fd_, POLLIN, 0};
        for (;;) {
            int r = ::poll(&pfd, 1, timeoutMs);
            if (r < 0 && errno == EINTR) {
                if (redrawDue()) return false;
                continue;
            }
            return r > 0;
        }
    }

    // One byte a read: keys typed ahead stay with the terminal, so a program
    // started next (the menu's modules) gets them, as from the old shared
    // keyboard buffer.
    bool fill() {
        char tmp[1];
        for (;;) {
            ssize_t n = ::read(fd_, tmp, sizeof tmp);
            if (n > 0) {
                buf_.append(tmp, static_cast<std::size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR) {
                if (redrawDue()) return false;
                continue;
            }
            if (n < 0 && errno == EAGAIN) {
                if (!readable(-1) && redrawDue()) return false;
                continue;
            }
            eof_ = true;  // 0, or EIO once the terminal has gone
            return false;
        }
    }

    void decode(bool final) {
        std::vector<int> keys;
        std::size_t used = decodeKeys(buf_, final, keys);
        buf_.erase(0, used);
        keys_.insert(keys_.end(), keys.begin(), keys.end());
    }

    int fd_;
    std::string buf_;
    std::deque<int> keys_;
    bool eof_ = false;
    std::sig_atomic_t seen_;
};

}  // namespace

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

std::unique_ptr<KeySource> makeTerminalKeys(int fd) { return std::make_unique<TerminalKeys>(fd); }

std::unique_ptr<Display> makeAnsiDisplay(int fd) { return std::make_unique<AnsiDisplay>(fd); }

std::size_t decodeKeys(std::string_view bytes, bool final, std::vector<int>& keys) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            int key = 0;
            std::size_t len = decodeEscape(bytes, i, key);
            if (len == kNeedMore) {
                if (!final) return i;
                keys.push_back(kEscape);  // the rest follows as ordinary keys
                ++i;
                continue;
            }
            if (key != 0) keys.push_back(key);
            i += len;
            continue;
        }
        if (b == '\r' || b == '\n') {
            keys.push_back(kEnter);
            ++i;
            continue;
        }
        if (b == 0x7F || b == 0x08) {
            keys.push_back(kBackspace);
            ++i;
            continue;
        }
        if (b < 0x80) {
            keys.push_back(b);
            ++i;
            continue;
        }
        int len = utf8Length(b);
        if (len > 0 && i + len > bytes.size() && !final) {
            // Wait for the rest unless what came already cannot be UTF-8.
            bool continuation = true;
            for (std::size_t k = i + 1; k < bytes.size(); ++k)
                continuation = continuation && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
            if (continuation) return i;
        }
        keys.push_back(toCp437(decodeUtf8(bytes, i)));
    }
    return i;
}

TermSize terminalSize(int fd) {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
    return {ws.ws_col, ws.ws_row};
}

bool tooSmall(TermSize sz) { return sz.cols != 0 && (sz.cols < Screen::kCols || sz.rows < Screen::kRows); }

std::string tooSmallMessage(TermSize sz) {
    std::string out = "This program needs a terminal of at least 80 x 25; this one is ";
    appendNumber(out, sz.cols);
    out += " x ";
    appendNumber(out, sz.rows);
    out += '.';
    return out;
}

}  // namespace platform
