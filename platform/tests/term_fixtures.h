// Descriptors for the terminal back end's tests: a pipe and a pseudo-terminal.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/path_setting.h"

namespace term_fixtures {

struct Pipe {
    int r = -1, w = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            r = fds[0];
            w = fds[1];
        }
    }
    ~Pipe() {
        closeWrite();
        if (r >= 0) ::close(r);
    }
    void write(std::string_view s) const { ASSERT_EQ(::write(w, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    void closeWrite() {
        if (w >= 0) ::close(w);
        w = -1;
    }
    // Everything written so far (the read end is non-blocking).
    std::string drain() const {
        ::fcntl(r, F_SETFL, ::fcntl(r, F_GETFL) | O_NONBLOCK);
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(r, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
};

struct Pty {
    int master = -1, slave = -1;
    explicit Pty(int cols = 80, int rows = 25) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::openpty(&master, &slave, nullptr, nullptr, &ws);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    termios modes() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }
};

// TERM set for one scope: the display chooses its screen by it.
class TermSetting : public testing_support::EnvSetting {
public:
    explicit TermSetting(const char* value) : EnvSetting("TERM", value) {}
};

}  // namespace term_fixtures
