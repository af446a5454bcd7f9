// A real program in a pseudo-terminal, seen through an independent terminal model.
#include <signal.h>
#include <termios.h>

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;

std::unique_ptr<PtyProcess> startEcho(PtyProcess::Options opt = {}) {
    std::string bin = PX_PTY_ECHO;
    auto p = std::make_unique<PtyProcess>(bin, std::move(opt));
    EXPECT_EQ(p->error(), "");
    return p;
}

bool rawModes(const termios& t) { return !(t.c_lflag & ECHO) && !(t.c_lflag & ICANON); }
bool cookedModes(const termios& t) { return (t.c_lflag & ECHO) && (t.c_lflag & ICANON); }

TEST(PtyEcho, DialogueInWhiteOnBlueAndTerminalRestored) {
    auto p = startEcho();
    ASSERT_TRUE(p->waitForText("Type a line:")) << p->output();
    const auto& vt = p->screen();
    EXPECT_EQ(vt.row(2), std::string(29, ' ') + "PTY ECHO TITLE");
    EXPECT_EQ(vt.attr(30, 2), 0x1F);
    EXPECT_EQ(vt.attr(80, 25), 0x1F);  // cleared in blue, corner to corner
    EXPECT_EQ(vt.cursorRow(), 4);
    EXPECT_EQ(vt.cursorCol(), 14);
    EXPECT_EQ(vt.cursorStyle(), 1);  // blinking block, as the program asked
    EXPECT_TRUE(rawModes(p->modes()));
    EXPECT_TRUE(p->modes().c_lflag & ISIG);

    // Typed with a slip corrected by Backspace; é arrives as UTF-8.
    p->send("h\xc3\xa9llx\x7fo there\r");
    ASSERT_TRUE(p->waitForText("Press a key:")) << p->output();
    EXPECT_EQ(vt.row(4), "Type a line: h\xc3\xa9llo there");
    EXPECT_EQ(vt.row(5), "You typed: [h\xc3\xa9llo there]");

    p->send("\x1b[A");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
    EXPECT_TRUE(vt.lastAlternate().contains("Key code: 0x148")) << p->output();
    EXPECT_TRUE(cookedModes(p->modes()));
    EXPECT_EQ(vt.currentAttr(), 0x07);
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorStyle(), 0);
    // Drawn on the alternate screen and left: the shell's screen is back as it was.
    EXPECT_EQ(vt.alternateEntered(), 1);
    EXPECT_FALSE(vt.onAlternate());
    EXPECT_FALSE(vt.contains("PTY ECHO TITLE"));
    EXPECT_EQ(vt.cursorRow(), 1);
    EXPECT_EQ(vt.cursorCol(), 1);
}

// On the Linux console, which has no alternate screen, the prompt goes below
// the last screen instead.
TEST(PtyEcho, WithoutAnAlternateScreenThePromptGoesBelowTheLastScreen) {
    PtyProcess::Options opt;
    opt.env = {{"TERM", "linux"}};
    auto p = startEcho(opt);
    const auto& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Type a line:")) << p->output();
    p->send("\r");
    ASSERT_TRUE(p->waitForText("Press a key:"));
    p->send("q");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited && st.code == 0) << p->output();
    EXPECT_EQ(vt.alternateEntered(), 0);
    EXPECT_TRUE(vt.contains("Key code: 0x71"));
    // The screen was blue to the last row, so the prompt goes below it.
    EXPECT_EQ(vt.cursorRow(), 25);
    EXPECT_EQ(vt.cursorCol(), 1);
    EXPECT_EQ(vt.row(25), "");
    EXPECT_EQ(vt.row(1), std::string(29, ' ') + "PTY ECHO TITLE");
}

TEST(PtyEcho, KeysAsTerminalsSendThem) {
    const struct {
        const char* name;
        std::string bytes;
        const char* code;
    } cases[] = {
        {"arrow, application mode", "\x1bOD", "0x14B"},
        {"control-right", "\x1b[1;5C", "0x14D"},
        {"F5", "\x1b[15~", "0x13F"},
        {"F11", "\x1b[23~", "0x185"},
        // F12 is the console's capture key: the program gets the key after it.
        {"F12 is never the program's", "\x1b[24~a", "0x61"},
        {"linux console F2", "\x1b[[B", "0x13C"},
        // F1 is the console's help key: the key after it closes the help, the next is the program's.
        {"F1 is never the program's", "\x1b[[Axb", "0x62"},
        {"Escape alone", "\x1b", "0x1B"},
        {"UTF-8 letter", "\xc3\xbc", "0x81"},
        {"Enter", "\r", "0xD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = startEcho();
        ASSERT_TRUE(p->waitForText("Type a line:"));
        p->send("\r");
        ASSERT_TRUE(p->waitForText("Press a key:"));
        p->send(c.bytes);
        auto st = p->waitExit();
        EXPECT_TRUE(st.exited && st.code == 0) << p->output();
        EXPECT_TRUE(p->screen().lastAlternate().contains(std::string("Key code: ") + c.code)) << p->output();
    }
}

TEST(PtyEcho, TooSmallTerminalIsRefused) {
    PtyProcess::Options opt;
    opt.cols = 60;
    opt.rows = 20;
    auto p = startEcho(opt);
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited);
    EXPECT_NE(st.code, 0);
    EXPECT_NE(p->output().find("needs a terminal of at least 80 x 25"), std::string::npos) << p->output();
    EXPECT_EQ(p->output().find("\x1b["), std::string::npos);  // nothing was drawn
    EXPECT_TRUE(cookedModes(p->modes()));
}

TEST(PtyEcho, SignalsRestoreTheTerminal) {
    const struct {
        const char* name;
        int sig;
        bool fromKeyboard;  // Ctrl-C typed rather than a signal sent
    } cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP", SIGHUP, false},
        {"Ctrl-C", SIGINT, true},
        {"SIGALRM", SIGALRM, false},
        {"SIGUSR1", SIGUSR1, false},
        {"SIGPIPE", SIGPIPE, false},
        {"a real-time signal", SIGRTMIN + 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = startEcho();
        ASSERT_TRUE(p->waitForText("Type a line:"));
        p->send("abc");
        ASSERT_TRUE(p->waitForText("Type a line: abc"));
        ASSERT_TRUE(rawModes(p->modes()));
        if (c.fromKeyboard) p->send("\x03");
        else ::kill(p->pid(), c.sig);
        auto st = p->waitExit();
        EXPECT_FALSE(st.exited);
        EXPECT_EQ(st.signal, c.sig);
        EXPECT_TRUE(cookedModes(p->modes()));
        const auto& vt = p->screen();
        EXPECT_EQ(vt.currentAttr(), 0x07);
        EXPECT_TRUE(vt.cursorVisible());
        EXPECT_EQ(vt.cursorStyle(), 0);
        // The shell's screen back, its cursor where the shell left it.
        EXPECT_FALSE(vt.onAlternate());
        EXPECT_EQ(vt.cursorRow(), 1);
        EXPECT_EQ(vt.cursorCol(), 1);
    }
}

TEST(PtyEcho, ClosedTerminalEndsTheProgram) {
    auto p = startEcho();
    ASSERT_TRUE(p->waitForText("Type a line:"));
    p->hangUp();
    auto st = p->waitExit();
    // Hung up, or the end of input seen first: either way it must not wait on.
    EXPECT_TRUE(st.exited ? st.code == 3 : st.signal == SIGHUP) << st.code << " " << st.signal;
}

// Regression: a terminal made smaller than 80 x 25 went on being drawn at
// 80 x 25, its rows running into each other.
TEST(PtyEcho, TerminalMadeTooSmallIsToldAndRedrawnWhenLargeAgain) {
    auto p = startEcho();
    const auto& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Type a line:")) << p->output();
    p->send("ab");
    ASSERT_TRUE(p->waitForText("Type a line: ab"));
    p->resize(70, 20);
    ASSERT_TRUE(p->waitForText("needs a terminal of at least 80 x 25; this one is 70 x 20.")) << p->output();
    EXPECT_FALSE(vt.contains("PTY ECHO TITLE"));
    // Keys typed while the screen cannot be seen answer nothing.
    p->send("zz");
    p->resize(78, 30);
    ASSERT_TRUE(p->waitForText("this one is 78 x 30.")) << p->output();
    std::size_t mark = p->output().size();
    p->resize(80, 25);
    ASSERT_TRUE(p->waitUntil([&](const pty_harness::VtScreen& s) {
        return p->output().find("\x1b[2J", mark) != std::string::npos && s.cursorVisible() &&
               s.contains("Type a line: ab");
    })) << p->output();
    EXPECT_EQ(vt.row(2), std::string(29, ' ') + "PTY ECHO TITLE");
    EXPECT_EQ(vt.attr(80, 25), 0x1F);
    EXPECT_FALSE(vt.contains("needs a terminal"));
    EXPECT_EQ(vt.cursorRow(), 4);
    EXPECT_EQ(vt.cursorCol(), 16);
    // The dialogue goes on where it was.
    p->send("c\r");
    ASSERT_TRUE(p->waitForText("You typed: [abc]")) << p->output();
    p->send("q");
    auto st = p->waitExit();
    EXPECT_TRUE(st.exited && st.code == 0);
}

// Regression: a stop from outside (kill -TSTP) left the terminal raw, and on
// continuing the program ran in cooked mode with echo on and no redraw.
TEST(PtyEcho, StopFromOutsideRestoresTheTerminalAndContinueTakesItBack) {
    PtyProcess::Options opt;
    opt.jobControl = true;
    auto p = startEcho(opt);
    const auto& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Type a line:")) << p->output();
    p->send("ab");
    ASSERT_TRUE(p->waitForText("Type a line: ab"));
    ::kill(p->pid(), SIGTSTP);
    ASSERT_TRUE(p->waitUntil([&](const pty_harness::VtScreen&) { return p->stopped(); })) << p->output();
    EXPECT_TRUE(cookedModes(p->modes()));
    ASSERT_TRUE(p->waitUntil([](const pty_harness::VtScreen& s) { return s.currentAttr() == 0x07 && s.cursorStyle() == 0; }));
    EXPECT_TRUE(vt.cursorVisible());
    std::size_t mark = p->output().size();
    ::kill(p->pid(), SIGCONT);
    ASSERT_TRUE(p->waitUntil([&](const pty_harness::VtScreen& s) {
        return p->output().find("\x1b[2J", mark) != std::string::npos && s.cursorVisible() &&
               s.contains("Type a line: ab") && rawModes(p->modes());
    })) << p->output();
    EXPECT_EQ(vt.cursorStyle(), 1);
    EXPECT_EQ(vt.attr(1, 1), 0x1F);
    p->send("c\r");
    ASSERT_TRUE(p->waitForText("You typed: [abc]")) << p->output();
    p->send("q");
    auto st = p->waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.signal;
}

// Regression: stopped while it worked, sent to the background with bg and
// brought back with fg (which continues no running job), the program went
// on in line mode with echo, on the shell's screen: a one-key answer
// waited for ENTER. It takes the terminal back once in the foreground.
TEST(PtyEcho, StoppedWhileWorkingThenBgAndFgTakesTheTerminalBack) {
    testing_support::TempDir d;
    const std::string go = d.path() + "/go";
    PtyProcess::Options opt;
    opt.args = {"--norc", "--noprofile", "-i"};
    opt.cwd = d.path();
    opt.env = {{"TERM", "xterm"}, {"PS1", "px-shell$ "}};
    PtyProcess sh("/bin/bash", std::move(opt));
    ASSERT_EQ(sh.error(), "");
    ASSERT_TRUE(sh.waitForText("px-shell$")) << sh.output();
    sh.send(std::string("'") + PX_PTY_ECHO + "' busy '" + go + "'\r");
    ASSERT_TRUE(sh.waitUntil([](const pty_harness::VtScreen& v) { return v.onAlternate() && v.contains("Working .."); }))
        << sh.output();
    auto atPrompt = [](const pty_harness::VtScreen& v) {
        return !v.onAlternate() && v.row(v.cursorRow()).find("px-shell$") == 0;
    };
    sh.send("\x1a");
    ASSERT_TRUE(sh.waitUntil([&](const pty_harness::VtScreen& v) { return atPrompt(v) && v.contains("Stopped"); }))
        << sh.output();
    sh.send("bg\r");
    ASSERT_TRUE(sh.waitUntil([&](const pty_harness::VtScreen& v) { return atPrompt(v) && v.contains("busy") && v.contains("&"); }))
        << sh.output();
    sh.send("fg\r");
    // Still working: the screen comes back without a key or a continue.
    ASSERT_TRUE(sh.waitUntil([](const pty_harness::VtScreen& v) { return v.onAlternate() && v.row(1) == "Working .."; }))
        << sh.output();
    std::ofstream(go).put('\n');
    ASSERT_TRUE(sh.waitForText("Press a key:")) << sh.output();
    EXPECT_TRUE(rawModes(sh.modes()));
    sh.send("k");
    ASSERT_TRUE(sh.waitUntil(atPrompt)) << sh.output();
    EXPECT_TRUE(sh.screen().lastAlternate().contains("Key code: 0x6B"));
    sh.send("exit\r");
    EXPECT_TRUE(sh.waitExit().exited) << sh.output();
}

}  // namespace
