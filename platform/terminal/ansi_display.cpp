// The display: the screen model rendered with ANSI sequences, changed cells only.
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/files/fdio.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_state.h"

namespace platform {
namespace {

using term_detail::terminal;
using term_detail::installHandlers;
using term_detail::TerminalLock;

constexpr const char* kEnterAltScreen = "\x1b[?1049h";
constexpr const char* kLeaveAltScreen = "\x1b[?1049l";

constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour order -> ANSI
constexpr long kRedrawNs = 50'000'000;
constexpr unsigned kPollClockEvery = 64;

void appendNumber(std::string& out, int v) {
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendSgr(std::string& out, std::uint8_t a) {
    int fg = textColourOf(a);
    int bg = backgroundOf(a);
    out += "\x1b[0;";
    appendNumber(out, (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]);
    out += ';';
    appendNumber(out, 40 + kAnsiColour[bg]);
    if (blinks(a)) out += ";5";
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
bool visible(const Cell& c) { return c.ch != ' ' || backgroundOf(c.attr) != colour::Black; }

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
        // The Linux console has no alternate screen: there the prompt goes below the last screen.
        altScreen_ = !linuxTerm_;
        terminal.keyAwaited = 0;
        installHandlers();
        terminal.outFd = fd;
        terminal.exitRow = 0;
    }
    ~AnsiDisplay() override {
        if (terminal.outFd == fd_) {
            terminal.outFd = -1;
            terminal.exitRow = -1;
        }
    }

    void bell() override {
        ++bellsPending_;
        // Sent now, after the text written before it and before what comes
        // next; two bells are two BELs. Not over a child's screen.
        if (screen_ && !terminal.childRunning) present(*screen_);
    }
    void invalidate() override { drawn_ = false; }

    void cursorShape(CursorShape shape) override {
        if (shape == shape_) return;
        if (shape != CursorShape::Hidden && shape != CursorShape::Default) terminal.shapeSet = 1;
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
        TerminalLock lock;
        terminal.childRunning = 1;
        terminal.exitRow = -1;
        std::string out = "\x1b[0m";
        if (terminal.shapeSet) out += "\x1b[0 q";
        out += "\x1b[?25h";
        // The child finds the shell's screen, as when it is started from the shell.
        leaveAltScreen(out);
        writeAll(fd_, out.data(), out.size());
        attr_ = -1;
        cursorShown_ = true;
    }

    bool promptBelowChild(std::string_view cp437) override {
        if (!altScreen_) return false;
        // A line end after the child's output, then the bottom row, as the old menu left it.
        std::string out = "\r\n\x1b[999;1H\x1b[2K";
        for (char c : cp437) out += glyphs()[static_cast<std::uint8_t>(c)];
        writeAll(fd_, out.data(), out.size());
        promptShown_ = true;
        return true;
    }

    void takeBack(const Screen& s) override {
        TerminalLock lock;
        if (promptShown_) {
            // The ENTER answering the prompt is not echoed: end its line, so
            // the next child's output and the shell's prompt start a line.
            writeAll(fd_, "\r\n", 2);
            promptShown_ = false;
        }
        terminal.childRunning = 0;
        terminal.exitRow = 0;
        drawn_ = false;
        formDirty_ = form_ != CursorShape::Default;
        present(s);
    }

    void present(const Screen& s) override {
        TerminalLock lock;
        if (term_detail::retakeIfLost()) drawn_ = false;
        // In the background the screen is the shell's: drawn once back.
        if (terminal.away) return;
        checkSize();
        if (tooSmall_) {
            showTooSmall();
            return;
        }
        if (drawn_ && s.version() == version_ && bellsPending_ == 0 && !formDirty_ &&
            cursorShown_ == (shape_ != CursorShape::Hidden))
            return;
        version_ = s.version();
        lastPresentNs_ = monoCoarseNs();
        out_.clear();
        bool full = !drawn_;
        // Hidden once on the alternate screen: a terminal that saves the cursor's
        // state as it enters would otherwise give the shell a hidden cursor.
        std::size_t frameStart = 0;
        if (full) {
            if (altScreen_ && !terminal.altScreen) {
                out_ += kEnterAltScreen;
                terminal.altScreen = 1;
                frameStart = out_.size();
            }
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
            out_.insert(frameStart, "\x1b[?25l");
            cursorShown_ = false;
        }
        if (formDirty_) {
            out_ += form_ == CursorShape::Block       ? "\x1b[1 q"
                    : form_ == CursorShape::Underline ? "\x1b[3 q"
                                                      : "\x1b[0 q";
            formDirty_ = false;
        }
        out_.append(bellsPending_, '\a');
        bellsPending_ = 0;
        // Last of all, so that a shown cursor marks a finished frame.
        bool wantShown = shape_ != CursorShape::Hidden;
        if (wantShown != cursorShown_) {
            out_ += wantShown ? "\x1b[?25h" : "\x1b[?25l";
            cursorShown_ = wantShown;
        }
        drawn_ = true;
        writeAll(fd_, out_.data(), out_.size());
        terminal.exitRow = exitRowFor(s);
    }

    void poll(const Screen& s) override {
        if (++pollCount_ % kPollClockEvery != 0) return;
        if (monoCoarseNs() - lastPresentNs_ < kRedrawNs) return;
        present(s);
    }

    void finish(const Screen& s) override {
        TerminalLock lock;
        if (toneHz_) noTone();
        // A program that never touched the screen leaves the terminal alone.
        if (!drawn_ && s.version() == 0) {
            terminal.exitRow = -1;
            return;
        }
        present(s);
        out_.clear();
        out_ += "\x1b[0m";
        if (!terminal.altScreen) {
            int row = exitRowFor(s);
            if (row > 0) {
                appendGoto(out_, row, 1);
                out_ += "\r\n";
            } else {
                appendGoto(out_, 1, 1);
            }
        }
        out_ += "\x1b[?25h";
        if (terminal.shapeSet) out_ += "\x1b[0 q";
        if (terminal.altScreen) {
            leaveAltScreen(out_);
            // A program that asked nothing leaves what it said, as any command does.
            if (!terminal.keyAwaited) appendText(out_, s);
        }
        writeAll(fd_, out_.data(), out_.size());
        attr_ = -1;
        termRow_ = termCol_ = 0;
        terminal.exitRow = -1;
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
    // The rows up to the last one holding text, as plain lines.
    static void appendText(std::string& out, const Screen& s) {
        int last = Screen::kRows;
        while (last > 0 && s.rowText(last).empty()) --last;
        for (int r = 1; r <= last; ++r) {
            const Cell* row = s.rowCells(r);
            int end = Screen::kCols;
            while (end > 0 && row[end - 1].ch == ' ') --end;
            for (int c = 0; c < end; ++c) out += glyphs()[row[c].ch];
            out += "\r\n";
        }
    }

    void leaveAltScreen(std::string& out) {
        if (!terminal.altScreen) return;
        out += kLeaveAltScreen;
        terminal.altScreen = 0;
    }

    // A resize or a continue since the last look: measure the terminal again
    // and draw everything anew.
    void checkSize() {
        if (sizeKnown_ && terminal.generation == sizeGen_) return;
        sizeKnown_ = true;
        sizeGen_ = terminal.generation;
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
        TerminalLock lock;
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
    std::size_t bellsPending_ = 0;
    std::string out_;
    unsigned pollCount_ = 0;
    long long lastPresentNs_ = 0;
    bool linuxVt_ = false;
    bool linuxTerm_ = false;
    bool altScreen_ = false;  // draws on the terminal's alternate screen
    bool promptShown_ = false;  // the prompt below a child's output waits on the shell's screen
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

}  // namespace

std::unique_ptr<Display> makeAnsiDisplay(int fd) { return std::make_unique<AnsiDisplay>(fd); }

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
