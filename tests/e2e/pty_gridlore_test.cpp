// gl_pd at a terminal: the title screen, a command typed at the prompt in
// its colours, a pause answered by a key, and the way out.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;

// Plays one session of gl_pd in an empty directory, from title to exit. Each send is followed by a
// wait for the text it should bring, so the checks on rows, colours and beeps read a screen that
// has already been drawn.
constexpr std::uint8_t kWhite = 0x0F, kYellow = 0x0E, kLightCyan = 0x0B;

TEST(PtyGridlore, ASessionAtATerminal) {
    testing_support::TempDir dir;
    std::string bin = pty_harness::findBinary("gl_pd");
    ASSERT_FALSE(bin.empty());
    PtyProcess::Options opt;
    opt.cwd = dir.path();
    PtyProcess p(bin, std::move(opt));
    ASSERT_EQ(p.error(), "");
    const auto& vt = p.screen();
    ASSERT_TRUE(p.waitForText("Press ENTER to start")) << p.output();
    EXPECT_EQ(vt.row(6), "                 +      G  R  I  D  L  O  R  E      +");
    EXPECT_EQ(vt.attr(24, 6), kWhite);
    // Columns and rows count from 1: the 17 leading blanks put the frame's plus at column 18.
    EXPECT_EQ(vt.attr(18, 6), kLightCyan);
    p.send("\r");
    ASSERT_TRUE(p.waitForText("Command ?")) << p.output();
    EXPECT_TRUE(vt.contains("All columns empty and un-named"));

    p.send("SET C2\r7 8\rEND\r");
    ASSERT_TRUE(p.waitForText("2 data items entered in C2")) << p.output();
    int r = vt.findRow("Command ?  SET C2");
    ASSERT_GT(r, 0);
    // In "Command ?  SET C2" the prompt starts at column 1 and the typed S falls on column 12.
    EXPECT_EQ(vt.attr(1, r), kWhite);
    EXPECT_EQ(vt.attr(12, r), kYellow);

    p.send("abcd\r");
    ASSERT_TRUE(p.waitForText("Word not found")) << p.output();
    EXPECT_EQ(vt.bells(), 1);

    p.send("stop\r");
    ASSERT_TRUE(p.waitForText("Type [Y]es, any other key for No")) << p.output();
    // This only declines the first question; leaving still needs the X below.
    p.send("n");
    ASSERT_TRUE(p.waitForText("Confirm exit by 'X' or any key to continue")) << p.output();
    p.send("x");
    auto e = p.waitExit();
    EXPECT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
}

}  // namespace
