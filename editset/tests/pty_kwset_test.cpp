// The real kwset in a pseudo-terminal: the main menu as a terminal shows
// it, and the cursor shape set through the standard cursor-style sequence
// and given back at exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editset/tests/kw_fixture.h"
#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;

// DECSCUSR: blinking block, blinking underline, the terminal's own.
const std::string kBlock = "\x1b[1 q", kUnderline = "\x1b[3 q", kOwnShape = "\x1b[0 q";

TEST(PtyKwset, MainMenuCursorShapeAndUpdate) {
    testing_support::TempDir dir;
    kwtest::Bytes17 rec = kwtest::kFactory;
    rec[6] = 1;  // block cursor
    dir.write("KW.EXE", kwtest::kwExe(rec));
    std::string bin = pty_harness::findBinary("px-kwset");
    ASSERT_FALSE(bin.empty()) << "px-kwset not found under the build tree";
    PtyProcess::Options opt;
    opt.cwd = dir.path();
    PtyProcess p(bin, std::move(opt));
    ASSERT_EQ(p.error(), "");
    const auto& vt = p.screen();

    ASSERT_TRUE(p.waitForText("Q   Quit")) << p.output();
    EXPECT_EQ(vt.row(1), std::string(15, ' ') + "Text Editor KW 2.5 Default Modification Program");
    EXPECT_EQ(vt.row(4), std::string(11, ' ') + "B   Left Margin  (Orig = 1)     " + std::string(18, ' ') + "  1");
    EXPECT_EQ(vt.row(8), std::string(11, ' ') + "F   Underline (Orig) or Block Cursor             Block");
    ASSERT_TRUE(p.waitUntil([](const pty_harness::VtScreen& s) { return s.cursorRow() == 13 && s.cursorCol() == 25; }))
        << p.output();
    EXPECT_EQ(vt.attr(12, 3), 0x07);
    // The record's block cursor is shown from the start.
    EXPECT_NE(p.output().find(kBlock), std::string::npos) << p.output();

    // F then U: the underline shape at once.
    std::size_t before = p.output().size();
    p.send("fu");
    ASSERT_TRUE(p.waitForText("Underline (Orig) or Block Cursor           Underline")) << p.output();
    EXPECT_NE(p.output().find(kUnderline, before), std::string::npos) << p.output();

    // X writes the change; Q ends, giving the terminal its own cursor back.
    p.send("x");
    ASSERT_TRUE(p.waitForText("Press any key to continue.")) << p.output();
    EXPECT_NE(vt.findRow("Updating KW defaults.  Done."), 0);
    before = p.output().size();
    p.send(" q");
    auto st = p.waitExit();
    EXPECT_TRUE(st.exited);
    EXPECT_EQ(st.code, 0);
    EXPECT_NE(p.output().find(kOwnShape, before), std::string::npos) << p.output();
    EXPECT_EQ(kwtest::byteAt(dir.read("KW.EXE"), kwtest::kRecordAt + 6), 0);
}

}  // namespace
