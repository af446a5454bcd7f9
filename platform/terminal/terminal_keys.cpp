// Reading keys from a terminal in raw mode.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <deque>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_state.h"

namespace platform {
namespace {

using term_detail::terminal;

class TerminalKeys : public KeySource {
public:
    explicit TerminalKeys(int fd) : fd_(fd), seen_(terminal.generation) {}

    bool interactive() const override { return true; }

    std::optional<int> readKey() override {
        terminal.keyAwaited = 1;
        // Brought back with fg while running, or its modes changed by another
        // program: the terminal is taken back and the screen drawn again.
        term_detail::retakeIfLost();
        for (;;) {
            if (!keys_.empty()) {
                int k = keys_.front();
                keys_.pop_front();
                return k;
            }
            if (redrawDue()) {
                seen_ = terminal.generation;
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
        term_detail::TerminalLock lock;
        terminal.childRunning = 1;
        term_detail::cookedNow();
    }
    void discardTyped() override {
        buf_.clear();
        keys_.clear();
        ::tcflush(fd_, TCIFLUSH);
    }
    void takeBack() override {
        term_detail::TerminalLock lock;
        terminal.childRunning = 0;
        term_detail::rawAgain();
    }

private:
    static constexpr int kEscapeWaitMs = 50;

    bool redrawDue() const { return terminal.generation != seen_; }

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

std::unique_ptr<KeySource> makeTerminalKeys(int fd) { return std::make_unique<TerminalKeys>(fd); }

}  // namespace platform
