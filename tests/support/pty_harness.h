// Runs a real program in a pseudo-terminal and reads what a terminal would
// show through libvterm, a terminal emulator written apart from the
// renderer under test, so a fault the two shared could not hide.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/fdio.h"

namespace pty_harness {

// ---- the terminal ----

// What a terminal shows: its cells as text with PC attributes, and its cursor.
class Snapshot {
public:
    struct Cell {
        char32_t ch = U' ';
        std::uint8_t attr = 0x07;  // PC attribute rebuilt from the terminal's colours
    };

    Snapshot(int cols, int rows) : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols * rows)) {}

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // 1-based, like the screen model.
    const Cell& at(int col, int row) const { return cells_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))]; }
    std::uint8_t attr(int col, int row) const { return at(col, row).attr; }
    int cursorCol() const { return cursorCol_; }
    int cursorRow() const { return cursorRow_; }
    bool cursorVisible() const { return cursorVisible_; }
    // The last cursor style asked for (CSI n SP q; 0: the terminal's default).
    int cursorStyle() const { return cursorStyle_; }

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
    bool contains(std::string_view text) const { return findRow(text) != 0; }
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

protected:
    Cell& cell(int col0, int row0) { return cells_[static_cast<std::size_t>(row0 * cols_ + col0)]; }

    int cols_, rows_;
    std::vector<Cell> cells_;
    int cursorCol_ = 1, cursorRow_ = 1;
    bool cursorVisible_ = true;
    int cursorStyle_ = 0;
};

// An xterm-like terminal (libvterm) fed with what a program writes; its
// cells are copied out as libvterm reports them changed. Copying one
// (to a Snapshot) keeps what it shows at that moment.
class VtScreen : public Snapshot {
public:
    explicit VtScreen(int cols = 80, int rows = 25)
        : Snapshot(cols, rows), vt_(vterm_new(rows, cols)), styleParser_(vterm_new(rows, cols)),
          lastAlternate_(cols, rows), beforeWhole_(cols, rows) {
        vterm_set_utf8(vt_.get(), 1);
        vterm_set_utf8(styleParser_.get(), 1);
        screen_ = vterm_obtain_screen(vt_.get());
        vterm_screen_set_callbacks(screen_, screenCallbacks(), this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        // libvterm takes style 0 and 1 alike; the style asked is read apart.
        vterm_parser_set_callbacks(styleParser_.get(), styleCallbacks(), this);
    }
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void feed(std::string_view bytes) {
        vterm_input_write(vt_.get(), bytes.data(), bytes.size());
        vterm_input_write(styleParser_.get(), bytes.data(), bytes.size());
    }

    // The attribute text written now would get.
    std::uint8_t currentAttr() const {
        VTermState* state = vterm_obtain_state(vt_.get());
        VTermValue bold{}, blink{}, fg{}, bg{};
        vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
        vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &blink);
        vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
        vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
        return pcAttribute(fg.color, bg.color, bold.boolean != 0, blink.boolean != 0);
    }
    int bells() const { return bells_; }
    // Whether the alternate screen is shown, and how often it was entered and left.
    bool onAlternate() const { return onAlternate_; }
    int alternateEntered() const { return alternateEntered_; }
    int alternateLeft() const { return alternateLeft_; }
    // The alternate screen as it was when last left (a program's last screen).
    const Snapshot& lastAlternate() const { return lastAlternate_; }

private:
    struct Free {
        void operator()(VTerm* vt) const { vterm_free(vt); }
    };

    // ANSI colour order back to the PC's.
    static int pcColour(int ansi) {
        static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return map[ansi & 7];
    }
    static int colourIndex(const VTermColor& c, int fallback) {
        return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : fallback;
    }
    static std::uint8_t pcAttribute(const VTermColor& fg, const VTermColor& bg, bool bold, bool blink) {
        int text = VTERM_COLOR_IS_DEFAULT_FG(&fg) ? 7 : colourIndex(fg, 7);
        int back = VTERM_COLOR_IS_DEFAULT_BG(&bg) ? 0 : colourIndex(bg, 0);
        int high = (text & 8) || bold ? 8 : 0;
        return static_cast<std::uint8_t>(pcColour(text) | high | (pcColour(back) << 4) | (blink ? 0x80 : 0));
    }

    void copyCells(VTermRect r) {
        for (int row = r.start_row; row < r.end_row; ++row)
            for (int col = r.start_col; col < r.end_col; ++col) {
                VTermScreenCell c{};
                vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
                cell(col, row) = {c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ',
                                  pcAttribute(c.fg, c.bg, c.attrs.bold, c.attrs.blink)};
            }
    }

    static int damage(VTermRect r, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        // Leaving the alternate screen repaints it whole with the main one
        // before it says so: the cells before a whole repaint are kept.
        if (r.start_row == 0 && r.start_col == 0 && r.end_row == self->rows_ && r.end_col == self->cols_)
            self->beforeWhole_ = *self;
        self->copyCells(r);
        return 1;
    }
    static int moveCursor(VTermPos pos, VTermPos, int, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        self->cursorCol_ = pos.col + 1;
        self->cursorRow_ = pos.row + 1;
        return 1;
    }
    static int setProperty(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<VtScreen*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN && (val->boolean != 0) != self->onAlternate_) {
            self->onAlternate_ = val->boolean != 0;
            if (self->onAlternate_) {
                ++self->alternateEntered_;
            } else {
                ++self->alternateLeft_;
                self->lastAlternate_ = self->beforeWhole_;
            }
        }
        return 1;
    }
    static int ringBell(void* user) {
        ++static_cast<VtScreen*>(user)->bells_;
        return 1;
    }
    static int styleAsked(const char*, const long args[], int argcount, const char* intermed, char command,
                          void* user) {
        if (command != 'q' || !intermed || std::strcmp(intermed, " ") != 0) return 1;
        auto* self = static_cast<VtScreen*>(user);
        self->cursorStyle_ = argcount > 0 && !CSI_ARG_IS_MISSING(args[0]) ? static_cast<int>(CSI_ARG(args[0])) : 0;
        return 1;
    }

    static const VTermScreenCallbacks* screenCallbacks() {
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks c{};
            c.damage = damage;
            c.movecursor = moveCursor;
            c.settermprop = setProperty;
            c.bell = ringBell;
            return c;
        }();
        return &callbacks;
    }
    static const VTermParserCallbacks* styleCallbacks() {
        static const VTermParserCallbacks callbacks = [] {
            VTermParserCallbacks c{};
            c.csi = styleAsked;
            return c;
        }();
        return &callbacks;
    }

    std::unique_ptr<VTerm, Free> vt_;
    std::unique_ptr<VTerm, Free> styleParser_;
    VTermScreen* screen_ = nullptr;
    int bells_ = 0;
    bool onAlternate_ = false;
    int alternateEntered_ = 0, alternateLeft_ = 0;
    Snapshot lastAlternate_;
    Snapshot beforeWhole_;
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
