// The real px-entry in a pseudo-terminal: a survey typed at a terminal.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;
using pty_harness::VtScreen;

// Attribute bytes hold the background in the high four bits and the foreground in the low four:
// 0x1F is white (F) on blue (1). The two reds on grey differ only in the intensity bit, C against
// 4.
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kBlackOnGrey = 0x70;
constexpr std::uint8_t kLightRedOnGrey = 0x7C;
constexpr std::uint8_t kRedOnGrey = 0x74;

TEST(PtyEntry, NamesAndARecordTypedAtATerminal) {
    testing_support::TempDir dir;
    const std::string bin = pty_harness::findBinary("px-entry");
    ASSERT_FALSE(bin.empty()) << "px-entry not found under the build tree";
    PtyProcess::Options opt;
    opt.cwd = dir.path();
    PtyProcess p(bin, std::move(opt));
    ASSERT_EQ(p.error(), "");
    // A reference, so each check below sees the screen as the latest wait left it.
    const VtScreen& vt = p.screen();

    ASSERT_TRUE(p.waitForText("Choice ?")) << p.output();
    EXPECT_EQ(vt.row(2), "PX-ENTRY            PANOPTIX");
    EXPECT_EQ(vt.row(9), "   [1]   Enter Variable Names");
    EXPECT_EQ(vt.attr(1, 2), kWhiteOnBlue);

    p.send("1");
    ASSERT_TRUE(p.waitForText("Number of variables ?")) << p.output();
    p.send("2\r");
    // Each number is three wide and the next one starts 16 columns on, which puts the first name
    // at column 5.
    const std::string emptyGrid = "  1" + std::string(13, ' ') + "  2";
    ASSERT_TRUE(p.waitUntil([&](const VtScreen& s) { return s.cursorVisible() && s.row(4) == emptyGrid; }))
        << p.output();
    EXPECT_EQ(vt.attr(5, 4), kLightRedOnGrey);
    p.send("sex\r");
    // The blank inside the name is what gets it refused.
    p.send("a b\r");
    // Looked for in what was written: on a busy machine the blanks that end it
    // may come in the same read.
    auto written = [&](const VtScreen&) { return p.output().find("Illegal Variable Name") != std::string::npos; };
    ASSERT_TRUE(p.waitUntil(written)) << p.output();
    // Gone after its two seconds; then variable 2 is asked again.
    ASSERT_TRUE(p.waitUntil([](const VtScreen& s) { return s.cursorVisible() && s.row(3).empty(); })) << p.output();
    p.send("vote\r");
    ASSERT_TRUE(p.waitForText("Data Entry Complete")) << p.output();
    EXPECT_EQ(vt.row(4), "  1 SEX           2 VOTE");
    // SEX fills columns 5 to 7 and is now black, while column 8, the first cell after it, keeps
    // the light red of the entry field.
    EXPECT_EQ(vt.attr(5, 4), kBlackOnGrey);
    EXPECT_EQ(vt.attr(8, 4), kLightRedOnGrey);

    p.send("n");
    ASSERT_TRUE(p.waitForText("Choice ?")) << p.output();
    p.send("3");
    ASSERT_TRUE(p.waitForText("RECORD   1")) << p.output();
    // Both answers go in one write: 1 for SEX, then 2 for VOTE.
    p.send("1\r2\r");
    ASSERT_TRUE(p.waitForText("Record 1 complete.  Are all entries correct")) << p.output();
    EXPECT_EQ(vt.row(2), "SEX        1    VOTE       2");
    EXPECT_EQ(vt.attr(1, 2), kRedOnGrey);
    p.send("y");
    ASSERT_TRUE(p.waitForText("Another record")) << p.output();
    p.send("n");
    ASSERT_TRUE(p.waitForText("Filename ?")) << p.output();
    p.send("data.txt\r");
    ASSERT_TRUE(p.waitForText("data.txt now written to disk")) << p.output();
    p.send("\r");
    ASSERT_TRUE(p.waitForText("Choice ?")) << p.output();
    p.send("x");
    auto st = p.waitExit();
    ASSERT_TRUE(st.exited) << p.output();
    EXPECT_EQ(st.code, 0);
    // The single record, its values in the order of the variables, ended by CR LF; the variable
    // names aren't in this file.
    EXPECT_EQ(dir.read("data.txt"), "1,2\r\n");
}

}  // namespace
