// The real px-stats in a pseudo-terminal, seen through an independent
// terminal model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;

// A text-mode attribute byte: background in the high four bits (1, blue), foreground in the low
// four (15, white).
constexpr std::uint8_t kWhiteOnBlue = 0x1F;

// Each batch of keys is sent only after its prompt has appeared; a wait that fails ends the test
// and prints the program's output.
TEST(PtyStats, ReportAndScattergramOnATerminal) {
    testing_support::TempDir dir;
    // The answers typed below leave out the .txt of both file names.
    dir.writeLines("data.txt", {"1,2", "2,4", "3,5", "4,4", "5,5"});
    dir.writeLines("labels.txt", {R"("HEIGHT","Height in cm")", R"("WEIGHT","Weight in kg")"});
    const std::string bin = pty_harness::findBinary("px-stats");
    ASSERT_FALSE(bin.empty()) << "px-stats not found under the build tree";
    PtyProcess::Options opt;
    opt.cwd = dir.path();
    PtyProcess p(bin, std::move(opt));
    ASSERT_EQ(p.error(), "");
    const auto& vt = p.screen();
    ASSERT_TRUE(p.waitForText("Name of raw data file  ?")) << p.output();
    EXPECT_EQ(vt.row(5), "Performs common statistical measures on 1 or 2 variables");
    p.send("data\rlabels\rn");
    ASSERT_TRUE(p.waitForText("i.e. X  ?")) << p.output();
    // Typed in lower case, yet the report and plot title show the names as the labels file spells
    // them.
    p.send("height\rweight\r\r\r");
    ASSERT_TRUE(p.waitForText("Kurtosis")) << p.output();
    const std::string I(10, ' ');
    EXPECT_EQ(vt.row(5), I + "Mean                " + std::string(21, ' ') + "3.000" + std::string(8, ' ') + "4.000");
    // Column first, then row: the last cell of an 80 by 25 screen.
    EXPECT_EQ(vt.attr(80, 25), kWhiteOnBlue);
    p.send("\r");
    ASSERT_TRUE(p.waitForText("Bi-variate Statistics")) << p.output();
    // Sigma and squared come out of code page 437 as their Unicode forms.
    EXPECT_EQ(vt.row(12), I + "\u03A3x\u00B2,\u03A3y\u00B2" + std::string(16, ' ') + std::string(21, ' ') + "55" +
                              std::string(11, ' ') + "86");
    // Products about the means sum to 6 and squares of x to 10, so the slope is 0.6 and the
    // intercept 4 - 0.6 * 3 = 2.2.
    EXPECT_EQ(vt.row(22), I + "Regression    y (WEIGHT    ) =    2.200 +  0.600 * x (HEIGHT      )");
    p.send("\rnny");
    ASSERT_TRUE(p.waitForText("Plot of   HEIGHT against WEIGHT")) << p.output();
    // 6 / sqrt(10 * 6) = 0.7746.
    ASSERT_TRUE(p.waitForText("r= 0.7746")) << p.output();
    EXPECT_EQ(vt.row(3), std::string(9, ' ') + "\u250C" + [] {
        // The line character takes several bytes in UTF-8, so the string constructor that repeats
        // a single char cannot build this run.
        std::string s;
        for (int i = 0; i < 65; ++i) s += "\u2500";
        return s;
    }() + "\u2510");
    p.send("\r");
    ASSERT_TRUE(p.waitForText("[X] to exit")) << p.output();
    p.send("x");
    auto st = p.waitExit();
    ASSERT_TRUE(st.exited) << p.output();
    EXPECT_EQ(st.code, 0);
}

}  // namespace
