// Runs a real program in a pseudo-terminal and reconstructs what a terminal
// would show, with a small VT interpreter of its own (independent of the
// renderer under test).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/fdio.h"

namespace pty_harness {

// ---- VT interpreter ----
//
// Enough of a VT/xterm for the renderer and for plain output: UTF-8 text with
// deferred wrap, CR LF BS BEL, CSI H f J K A B C D m, ?25 h/l, the cursor
// style (CSI n SP q), the alternate screen (?1049 h/l, the main screen and
// its cursor kept meanwhile); other sequences (including OSC) are parsed and
// ignored.
class VtScreen {
public:
    struct Cell {
        char32_t ch = U' ';
        std::uint8_t attr = 0x07;  // PC attribute rebuilt from SGR
    };

    explicit VtScreen(int cols = 80, int rows = 25) : cols_(cols), rows_(rows), cells_(cols * rows) {}

    void feed(std::string_view bytes) {
        for (char c : bytes) byte(static_cast<unsigned char>(c));
    }

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // 1-based, like the screen model.
    const Cell& at(int col, int row) const { return cells_[(row - 1) * cols_ + (col - 1)]; }
    std::uint8_t attr(int col, int row) const { return at(col, row).attr; }
    int cursorCol() const { return col_ + 1; }
    int cursorRow() const { return row_ + 1; }
    bool cursorVisible() const { return cursorVisible_; }
    // The last cursor style asked for (0: the terminal's default).
    int cursorStyle() const { return cursorStyle_; }
    std::uint8_t currentAttr() const { return attr_; }
    int bells() const { return bells_; }
    // Whether the alternate screen is shown, and how often it was entered and left.
    bool onAlternate() const { return onAlternate_; }
    int alternateEntered() const { return alternateEntered_; }
    int alternateLeft() const { return alternateLeft_; }
    // The alternate screen as it was when last left (a program's last screen).
    VtScreen lastAlternate() const {
        VtScreen v(cols_, rows_);
        if (!leftAlternate_.empty()) v.cells_ = leftAlternate_;
        return v;
    }

    // Row as UTF-8 with trailing blanks cut.
    std::string row(int r) const {
        std::string s;
        int end = cols_;
        while (end > 0 && at(end, r).ch == U' ') --end;
        for (int c = 1; c <= end; ++c) appendUtf8(s, at(c, r).ch);
        return s;
    }
    std::vector<std::string> rowsText() const {
        std::vector<std::string> out;
        for (int r = 1; r <= rows_; ++r) out.push_back(row(r));
        return out;
    }
    bool contains(std::string_view text) const {
        for (int r = 1; r <= rows_; ++r)
            if (row(r).find(text) != std::string::npos) return true;
        return false;
    }
    // Row holding text, or 0.
    int findRow(std::string_view text) const {
        for (int r = 1; r <= rows_; ++r)
            if (row(r).find(text) != std::string::npos) return r;
        return 0;
    }

    static void appendUtf8(std::string& s, char32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

private:
    enum class State { Text, Esc, Csi, Osc, OscEsc, EscIntermediate };

    void byte(unsigned char b) {
        switch (state_) {
        case State::Text: text(b); return;
        case State::Esc:
            if (b == '[') {
                state_ = State::Csi;
                params_.clear();
            } else if (b == ']') {
                state_ = State::Osc;
            } else if (b >= 0x20 && b <= 0x2F) {
                state_ = State::EscIntermediate;
            } else {
                state_ = State::Text;  // ESC 7, ESC 8, ESC c ...: not used by the renderer
            }
            return;
        case State::EscIntermediate:
            if (b >= 0x30) state_ = State::Text;
            return;
        case State::Csi:
            if (b >= 0x20 && b <= 0x3F) {
                params_ += static_cast<char>(b);
            } else {
                state_ = State::Text;
                if (b >= 0x40 && b <= 0x7E) csi(static_cast<char>(b));
            }
            return;
        case State::Osc:
            if (b == 7) state_ = State::Text;
            else if (b == 0x1B) state_ = State::OscEsc;
            return;
        case State::OscEsc: state_ = b == '\\' ? State::Text : State::Osc; return;
        }
    }

    void text(unsigned char b) {
        if (utfNeed_ > 0) {
            if ((b & 0xC0) == 0x80) {
                utfCp_ = (utfCp_ << 6) | (b & 0x3F);
                if (--utfNeed_ == 0) print(utfCp_);
                return;
            }
            utfNeed_ = 0;
            print(U'\uFFFD');
        }
        if (b == 0x1B) {
            state_ = State::Esc;
        } else if (b == '\r') {
            col_ = 0;
            wrapPending_ = false;
        } else if (b == '\n') {
            lineFeed();
            wrapPending_ = false;
        } else if (b == '\b') {
            if (col_ > 0) --col_;
            wrapPending_ = false;
        } else if (b == 7) {
            ++bells_;
        } else if (b < 0x20) {
            // other controls show nothing
        } else if (b < 0x80) {
            print(b);
        } else if ((b >> 5) == 6) {
            utfCp_ = b & 0x1F;
            utfNeed_ = 1;
        } else if ((b >> 4) == 14) {
            utfCp_ = b & 0x0F;
            utfNeed_ = 2;
        } else if ((b >> 3) == 30) {
            utfCp_ = b & 0x07;
            utfNeed_ = 3;
        } else {
            print(U'\uFFFD');
        }
    }

    void print(char32_t cp) {
        if (wrapPending_) {
            col_ = 0;
            lineFeed();
            wrapPending_ = false;
        }
        cells_[row_ * cols_ + col_] = Cell{cp, attr_};
        if (col_ == cols_ - 1) wrapPending_ = true;
        else ++col_;
    }

    void lineFeed() {
        if (row_ < rows_ - 1) {
            ++row_;
            return;
        }
        cells_.erase(cells_.begin(), cells_.begin() + cols_);
        cells_.insert(cells_.end(), cols_, Cell{U' ', attr_});
    }

    std::vector<int> numbers() const {
        std::vector<int> out;
        int v = -1;
        for (char c : params_) {
            if (c >= '0' && c <= '9') {
                v = (v < 0 ? 0 : v * 10) + (c - '0');
            } else if (c == ';') {
                out.push_back(v);
                v = -1;
            }
        }
        out.push_back(v);
        return out;
    }

    static int orDefault(const std::vector<int>& p, std::size_t i, int d) {
        return i < p.size() && p[i] > 0 ? p[i] : d;
    }

    void blank(int from, int to) {  // cell indices [from, to)
        for (int i = from; i < to; ++i) cells_[i] = Cell{U' ', attr_};
    }

    void csi(char f) {
        if (!params_.empty() && params_[0] == '?') {
            if (params_ == "?25" && (f == 'h' || f == 'l')) cursorVisible_ = f == 'h';
            if (params_ == "?1049" && f == 'h' && !onAlternate_) {
                onAlternate_ = true;
                ++alternateEntered_;
                mainCells_ = cells_;
                mainCol_ = col_;
                mainRow_ = row_;
                blank(0, cols_ * rows_);
            } else if (params_ == "?1049" && f == 'l' && onAlternate_) {
                onAlternate_ = false;
                ++alternateLeft_;
                leftAlternate_ = cells_;
                cells_ = mainCells_;
                col_ = mainCol_;
                row_ = mainRow_;
                wrapPending_ = false;
            }
            return;
        }
        if (f == 'q' && !params_.empty() && params_.back() == ' ') {
            params_.pop_back();
            cursorStyle_ = std::max(0, numbers()[0]);
            return;
        }
        auto p = numbers();
        wrapPending_ = f == 'm' ? wrapPending_ : false;
        switch (f) {
        case 'H':
        case 'f':
            row_ = std::min(orDefault(p, 0, 1), rows_) - 1;
            col_ = std::min(orDefault(p, 1, 1), cols_) - 1;
            break;
        case 'A': row_ = std::max(0, row_ - orDefault(p, 0, 1)); break;
        case 'B': row_ = std::min(rows_ - 1, row_ + orDefault(p, 0, 1)); break;
        case 'C': col_ = std::min(cols_ - 1, col_ + orDefault(p, 0, 1)); break;
        case 'D': col_ = std::max(0, col_ - orDefault(p, 0, 1)); break;
        case 'J': {
            int mode = std::max(0, p[0]);
            int here = row_ * cols_ + col_;
            if (mode == 0) blank(here, cols_ * rows_);
            else if (mode == 1) blank(0, here + 1);
            else blank(0, cols_ * rows_);
            break;
        }
        case 'K': {
            int mode = std::max(0, p[0]);
            int start = row_ * cols_;
            if (mode == 0) blank(start + col_, start + cols_);
            else if (mode == 1) blank(start, start + col_ + 1);
            else blank(start, start + cols_);
            break;
        }
        case 'm': sgr(p); break;
        default: break;
        }
    }

    // ANSI colour order back to the PC's.
    static int pcColour(int ansi) {
        static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return map[ansi];
    }

    void sgr(const std::vector<int>& p) {
        for (int v : p) {
            if (v <= 0) attr_ = 0x07;
            else if (v == 1) attr_ |= 0x08;
            else if (v == 22) attr_ &= ~0x08;
            else if (v == 5) attr_ |= 0x80;
            else if (v == 25) attr_ &= 0x7F;
            else if (v >= 30 && v <= 37) attr_ = (attr_ & 0xF8) | pcColour(v - 30);
            else if (v == 39) attr_ = (attr_ & 0xF0) | 0x07;
            else if (v >= 90 && v <= 97) attr_ = (attr_ & 0xF0) | 0x08 | pcColour(v - 90);
            else if (v >= 40 && v <= 47) attr_ = (attr_ & 0x8F) | (pcColour(v - 40) << 4);
            else if (v == 49) attr_ &= 0x8F;
        }
    }

    int cols_, rows_;
    std::vector<Cell> cells_;
    int col_ = 0, row_ = 0;
    bool wrapPending_ = false;
    std::uint8_t attr_ = 0x07;
    bool cursorVisible_ = true;
    int cursorStyle_ = 0;
    int bells_ = 0;
    bool onAlternate_ = false;
    int alternateEntered_ = 0, alternateLeft_ = 0;
    std::vector<Cell> mainCells_, leftAlternate_;
    int mainCol_ = 0, mainRow_ = 0;
    State state_ = State::Text;
    std::string params_;
    char32_t utfCp_ = 0;
    int utfNeed_ = 0;
};

// ---- finding binaries ----

// A program of the suite, in the build tree's bin/ (PX_BIN_DIR).
inline std::string findBinary(const std::string& name) {
    namespace fs = std::filesystem;
#ifdef PX_BIN_DIR
    fs::path root = PX_BIN_DIR;
#else
    fs::path root = fs::current_path();
#endif
    std::error_code ec;
    if (fs::is_regular_file(root / name, ec)) return (root / name).string();
    return {};
}

// ---- the process ----

// The state letter and the parent of a process, from its /proc stat file
// ("pid (name) state ppid ..."; the name may hold blanks and parentheses).
struct ProcStat {
    pid_t pid = 0;
    char state = 0;
    pid_t ppid = 0;
};
inline bool readProcStat(const char* path, ProcStat& out) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char buf[512] = {};
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const char* close = n > 0 ? std::strrchr(buf, ')') : nullptr;
    int pid = 0, ppid = 0;
    char state = 0;
    if (!close || std::sscanf(buf, "%d", &pid) != 1 || std::sscanf(close + 1, " %c %d", &state, &ppid) != 2)
        return false;
    out = {pid, state, ppid};
    return true;
}

// A process the parent started (its only child, or one of them), or -1.
inline pid_t childOf(pid_t parent) {
    pid_t found = -1;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        ProcStat st;
        if (readProcStat((e.path() / "stat").c_str(), st) && st.ppid == parent) found = st.pid;
    }
    return found;
}

// The terminal's modes are those of a full-screen program: no echo, no line editing.
inline bool rawModes(const termios& t) { return !(t.c_lflag & ECHO) && !(t.c_lflag & ICANON); }

struct ExitStatus {
    bool exited = false;  // false with signal 0: still running at the deadline
    int code = -1;
    int signal = 0;
};

class PtyProcess {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDeadline{10000};

    struct Options {
        std::vector<std::string> args;
        std::string cwd;  // empty: the test's own
        int cols = 80;
        int rows = 25;
        std::vector<std::pair<std::string, std::string>> env = {{"TERM", "xterm"}};
        // Runs the program as a shell runs a job: in a process group of its own,
        // in the foreground, under a session leader that waits for it. Without
        // this the program's group is orphaned and the kernel drops stop signals.
        bool jobControl = false;
    };

    PtyProcess(const std::string& path, Options opt) : vt_(opt.cols, opt.rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(opt.cols);
        ws.ws_row = static_cast<unsigned short>(opt.rows);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
            error_ = std::string("openpty: ") + std::strerror(errno);
            return;
        }
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
        std::vector<std::string> argvStore{path};
        argvStore.insert(argvStore.end(), opt.args.begin(), opt.args.end());
        std::vector<char*> argv;
        for (auto& a : argvStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        int report[2] = {-1, -1};
        if (opt.jobControl && ::pipe2(report, O_CLOEXEC) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // A fresh session: a test run in the background inherits SIGINT ignored.
            for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            if (opt.jobControl) runAsJob(path, opt, argv, report[1]);
            execProgram(path, opt, argv);
        }
        if (opt.jobControl) {
            ::close(report[1]);
            pid_t job = -1;
            if (pid_ > 0 && ::read(report[0], &job, sizeof job) == static_cast<ssize_t>(sizeof job)) programPid_ = job;
            ::close(report[0]);
        } else {
            programPid_ = pid_;
        }
        if (pid_ < 0) error_ = std::string("fork: ") + std::strerror(errno);
        // The slave stays open here so that its modes can be read after the child is gone.
    }

    ~PtyProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // Empty when the process started.
    const std::string& error() const { return error_; }
    // The program's own process (under job control, not its session leader).
    pid_t pid() const { return programPid_; }

    // The program is stopped (state T in /proc).
    bool stopped() const { return processStopped(programPid_); }
    static bool processStopped(pid_t pid) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        ProcStat st;
        return readProcStat(path, st) && (st.state == 'T' || st.state == 't');
    }

    void send(std::string_view bytes) {
        if (master_ >= 0) platform::writeAll(master_, bytes.data(), bytes.size());
    }

    // Closes the terminal, as when its window is closed: the program is hung up on.
    // Changes the terminal's size, which sends the program SIGWINCH.
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }

    void hangUp() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    // Reads what the program wrote, waiting at most timeoutMs for the first byte.
    bool pump(int timeoutMs) {
        if (master_ < 0) {
            ::poll(nullptr, 0, timeoutMs);
            return false;
        }
        pollfd pfd{master_, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0 || !(pfd.revents & POLLIN)) return false;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        output_.append(buf, static_cast<std::size_t>(n));
        vt_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        return true;
    }

    // Pumps until the predicate holds or the deadline passes.
    bool waitUntil(const std::function<bool(const VtScreen&)>& done, std::chrono::milliseconds deadline = kDeadline) {
        auto end = Clock::now() + deadline;
        while (!done(vt_)) {
            if (Clock::now() >= end) return false;
            pump(20);
        }
        return true;
    }
    // The text is on the screen and the frame that drew it is complete: the
    // renderer hides the cursor while it draws and shows it last, so a cell
    // is never read before the frame has drawn it.
    bool waitForText(std::string_view text, std::chrono::milliseconds deadline = kDeadline) {
        return waitUntil([&](const VtScreen& s) { return s.cursorVisible() && s.contains(text); }, deadline);
    }

    // Waits for the process to end, reading all it writes meanwhile.
    ExitStatus waitExit(std::chrono::milliseconds deadline = kDeadline) {
        auto end = Clock::now() + deadline;
        while (!status_) {
            int st = 0;
            pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                status_ = st;
                break;
            }
            if (Clock::now() >= end) return {};
            pump(20);
        }
        while (pump(50)) {
        }
        ExitStatus e;
        if (WIFEXITED(*status_)) {
            e.exited = true;
            e.code = WEXITSTATUS(*status_);
        } else if (WIFSIGNALED(*status_)) {
            e.signal = WTERMSIG(*status_);
        }
        return e;
    }

    // The terminal's modes as the program left them.
    termios modes() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }

    const VtScreen& screen() const { return vt_; }
    const std::string& output() const { return output_; }

private:
    [[noreturn]] void execProgram(const std::string& path, const Options& opt, std::vector<char*>& argv) {
        ::dup2(slave_, 0);
        ::dup2(slave_, 1);
        ::dup2(slave_, 2);
        if (!opt.cwd.empty() && ::chdir(opt.cwd.c_str()) != 0) ::_exit(126);
        for (auto& [k, v] : opt.env) ::setenv(k.c_str(), v.c_str(), 1);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }

    // The session leader of a job-control run: starts the program in a
    // foreground group of its own, reports its pid, and ends as it ends.
    [[noreturn]] void runAsJob(const std::string& path, const Options& opt, std::vector<char*>& argv, int report) {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
        pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            ::tcsetpgrp(slave_, ::getpid());
            ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
            execProgram(path, opt, argv);
        }
        ::setpgid(job, job);
        ::tcsetpgrp(slave_, job);
        if (::write(report, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) ::_exit(125);
        ::close(report);
        for (;;) {
            int st = 0;
            pid_t r = ::waitpid(job, &st, WUNTRACED);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) ::_exit(124);
            if (WIFSTOPPED(st)) continue;
            if (WIFEXITED(st)) ::_exit(WEXITSTATUS(st));
            int sig = WTERMSIG(st);
            ::signal(sig, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
            ::kill(::getpid(), sig);
            ::_exit(128 + sig);
        }
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    pid_t programPid_ = -1;
    std::optional<int> status_;
    std::string error_;
    std::string output_;
    VtScreen vt_;
};

}  // namespace pty_harness
