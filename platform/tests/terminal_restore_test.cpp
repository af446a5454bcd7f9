/*
 * Runs raw mode on a pseudo-terminal and compares the modes read before, during and after it.
 */
#include "platform/terminal/terminal.h"

#include <termios.h>

#include <gtest/gtest.h>

#include "platform/tests/term_fixtures.h"

namespace {

using term_fixtures::Pty;

TEST(TerminalModes, RawModeKeepsSignalsAndRestoresTheOriginal) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.modes();
    // Echo must be on at the start, or finding it off later would prove nothing.
    ASSERT_TRUE(before.c_lflag & ECHO);
    platform::enterRawMode(pty.slave);
    platform::enterRawMode(pty.slave);  // a second call must not take raw mode as the original
    termios raw = pty.modes();
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_TRUE(raw.c_lflag & ISIG);
    // With ICRNL off, Enter arrives as CR (13), not LF (10).
    EXPECT_FALSE(raw.c_iflag & ICRNL);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);  // Ctrl-Z suspends
    // No descriptor is passed, so this relies on what enterRawMode recorded.
    platform::restoreTerminal();
    termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VSUSP], before.c_cc[VSUSP]);
    platform::restoreTerminal();  // again: harmless
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
}

}  // namespace
