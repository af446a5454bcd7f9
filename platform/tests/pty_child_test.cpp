// A program that starts another on a terminal: the child finds the terminal
// as a shell leaves it, takes Ctrl-C itself, and the parent takes the
// terminal back with a full redraw.
#include <signal.h>
#include <termios.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"

namespace {

using pty_harness::PtyProcess;
using pty_harness::VtScreen;

bool rawModes(const termios& t) { return !(t.c_lflag & ECHO) && !(t.c_lflag & ICANON); }
bool cookedModes(const termios& t) { return (t.c_lflag & ECHO) && (t.c_lflag & ICANON); }

std::unique_ptr<PtyProcess> startParent() {
    PtyProcess::Options opt;
    opt.args = {"parent", "modes"};
    auto p = std::make_unique<PtyProcess>(PX_LAUNCH_PROBE, std::move(opt));
    EXPECT_EQ(p->error(), "");
    return p;
}

// Up to the child's own line, with the terminal handed over.
void startChild(PtyProcess& p) {
    ASSERT_TRUE(p.waitForText("Parent line:")) << p.output();
    EXPECT_TRUE(rawModes(p.modes()));
    p.send("A\r");
    ASSERT_TRUE(p.waitForText("child modes:")) << p.output();
    const VtScreen& vt = p.screen();
    int r = vt.findRow("child modes:");
    EXPECT_EQ(vt.row(r), "child modes: cooked, SIGINT default, SIGQUIT default");
    EXPECT_TRUE(cookedModes(p.modes()));
    // Handed over in plain colours with the cursor shown.
    EXPECT_EQ(vt.attr(1, r), 0x07);
    EXPECT_TRUE(vt.cursorVisible());
}

// The parent's screen drawn again whole after the mark, then its next question.
void expectRedrawn(PtyProcess& p, std::size_t mark, const std::string& ended) {
    ASSERT_TRUE(p.waitUntil([&](const VtScreen& s) {
        return p.output().find("\x1b[2J", mark) != std::string::npos && s.cursorVisible() && s.contains("Parent again:");
    })) << p.output();
    const VtScreen& vt = p.screen();
    EXPECT_EQ(vt.row(2), std::string(29, ' ') + "PROBE PARENT");
    EXPECT_EQ(vt.row(4), "Parent line: A");
    EXPECT_EQ(vt.row(5), "parent got: A");
    EXPECT_EQ(vt.row(6), ended);
    EXPECT_EQ(vt.attr(80, 25), 0x1F);
    EXPECT_FALSE(vt.contains("child"  " modes"));
    EXPECT_TRUE(rawModes(p.modes()));
}

TEST(PtyChild, ChildFindsTheTerminalCookedAndTheParentRedrawsAfterwards) {
    auto p = startParent();
    startChild(*p);
    // The child's line is echoed by the terminal itself.
    p->send("hello\n");
    // The parent may draw over it at once: look for it in what was written.
    ASSERT_TRUE(p->waitUntil([&](const VtScreen&) { return p->output().find("child read: hello") != std::string::npos; }))
        << p->output();
    std::size_t mark = p->output().rfind("child read: hello");
    expectRedrawn(*p, mark, "child ended: error 0 status 0");
    p->send("B\r");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
    EXPECT_TRUE(p->screen().lastAlternate().contains("parent got: B"));
    EXPECT_TRUE(cookedModes(p->modes()));
    // The child ran on the shell's screen; the parent's own is left at the end.
    EXPECT_TRUE(p->screen().contains("child read: hello"));
    EXPECT_EQ(p->screen().alternateEntered(), 2);
    EXPECT_FALSE(p->screen().onAlternate());
}

// Regression: the parent read keys typed ahead into its own buffer, so a
// child started meanwhile never got them and the parent took them after it.
TEST(PtyChild, KeysTypedAheadWentToTheParentInsteadOfTheChild) {
    auto p = startParent();
    ASSERT_TRUE(p->waitForText("Parent line:")) << p->output();
    p->send("A\rahead\n");
    ASSERT_TRUE(p->waitUntil([&](const VtScreen&) { return p->output().find("child read: ahead") != std::string::npos; }))
        << p->output();
    ASSERT_TRUE(p->waitForText("Parent again:")) << p->output();
    p->send("B\r");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_TRUE(p->screen().lastAlternate().contains("parent got: B"));
}

TEST(PtyChild, CtrlCEndsTheChildNotTheParent) {
    auto p = startParent();
    startChild(*p);
    std::size_t mark = p->output().size();
    p->send("\x03");
    expectRedrawn(*p, mark, "child ended: error 0 status " + std::to_string(128 + SIGINT));
    p->send("B\r");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
}

}  // namespace
