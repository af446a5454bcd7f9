#include "platform/terminal/terminal.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/term_fixtures.h"
#include "tests/support/pty_harness.h"

namespace {

using pty_harness::VtScreen;
using term_fixtures::Pipe;
using term_fixtures::Pty;
using term_fixtures::TermSetting;

// ---- terminal size ----

TEST(TerminalModes, SizeOfATerminalAndOfAPipe) {
    Pty pty(132, 43);
    auto sz = platform::terminalSize(pty.slave);
    EXPECT_EQ(sz.cols, 132);
    EXPECT_EQ(sz.rows, 43);
    Pipe p;
    sz = platform::terminalSize(p.w);
    EXPECT_EQ(sz.cols, 0);
    EXPECT_EQ(sz.rows, 0);
}
// ---- ANSI display ----

// A console drawing into a pipe, and a terminal model reading from it.
struct AnsiFixture : ::testing::Test {
    TermSetting term{"xterm"};
    Pipe pipe;
    std::unique_ptr<platform::Console> con =
        std::make_unique<platform::Console>(std::make_unique<platform::StringKeys>(""), platform::makeAnsiDisplay(pipe.w));
    VtScreen vt;

    std::string present() {
        con->flush();
        std::string out = pipe.drain();
        vt.feed(out);
        return out;
    }
    std::string finish() {
        con->finish();
        std::string out = pipe.drain();
        vt.feed(out);
        return out;
    }
    // Every cell of the terminal model against the screen model.
    void expectTerminalShowsScreen() {
        const auto& s = con->screen();
        int wrong = 0;
        for (int r = 1; r <= platform::Screen::kRows; ++r)
            for (int c = 1; c <= platform::Screen::kCols; ++c) {
                std::string shown;
                VtScreen::appendUtf8(shown, vt.at(c, r).ch);
                if ((shown != platform::cp437ToUtf8(s.at(c, r).ch) || vt.attr(c, r) != s.at(c, r).attr) && ++wrong <= 5)
                    ADD_FAILURE() << "cell " << c << "," << r;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(vt.cursorCol(), s.col());
        EXPECT_EQ(vt.cursorRow(), s.row());
        EXPECT_TRUE(vt.cursorVisible());
    }
};

// Printable text of an output with the escape sequences taken out.
std::string printable(std::string_view out) {
    std::string s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
            i += 2;
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
        } else if (static_cast<unsigned char>(out[i]) >= 0x20) {
            s += out[i];
        }
    }
    return s;
}

TEST_F(AnsiFixture, ColoursAsSixteenColourSgr) {
    // PC colours run black, blue, green, cyan, red, magenta, brown, grey; ANSI has red and blue swapped.
    const struct {
        std::uint8_t attr;
        const char* sgr;
    } cases[] = {
        {0x1F, "\x1b[0;97;44m"},    // white on blue
        {0x07, "\x1b[0;37;40m"},    // grey on black
        {0x4E, "\x1b[0;93;41m"},    // yellow on red
        {0x71, "\x1b[0;34;47m"},    // blue on grey
        {0x23, "\x1b[0;36;42m"},    // cyan on green
        {0x56, "\x1b[0;33;45m"},    // brown on magenta
        {0x6C, "\x1b[0;91;43m"},    // light red on brown
        {0x39, "\x1b[0;94;46m"},    // light blue on cyan
        {0xF0, "\x1b[0;30;47;5m"},  // blinking black on grey
    };
    int col = 1;
    for (const auto& c : cases) {
        con->screen().setAttr(c.attr);
        con->gotoXY(col, 3);
        con->write("X");
        ++col;
    }
    std::string out = present();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sgr + 1);
        EXPECT_NE(out.find(std::string(c.sgr) + "X"), std::string::npos);
    }
    expectTerminalShowsScreen();
}

TEST_F(AnsiFixture, FirstPresentDrawsEverythingThenOnlyChanges) {
    con->textBackground(1);
    con->textColor(15);
    con->clearScreen();
    con->gotoXY(3, 2);
    con->write("\xc9\xcd\xbb Title \xb0\xb1\xb2");  // box corners and shades
    con->gotoXY(1, 25);
    // Up to the corner cell, which a full draw writes too: the terminal must not scroll.
    con->write(std::string(79, '\xdb'));
    con->gotoXY(5, 10);
    vt.feed("\x1b[33;41mwhatever the shell had left\r\n$ ");
    std::string out = present();
    EXPECT_EQ(vt.row(2), "  ╔═╗ Title ░▒▓");
    EXPECT_EQ(vt.attr(80, 1), 0x1F);
    expectTerminalShowsScreen();

    EXPECT_EQ(present(), "");  // nothing changed, nothing written

    con->gotoXY(40, 12);
    con->write("Z");
    out = present();
    EXPECT_EQ(printable(out), "Z");
    EXPECT_LT(out.size(), 40u);
    expectTerminalShowsScreen();

    con->screen().setAttr(0x4E);  // a change of colour only
    con->gotoXY(40, 12);
    con->write("Z");
    out = present();
    EXPECT_EQ(printable(out), "Z");
    expectTerminalShowsScreen();
}

TEST_F(AnsiFixture, RandomEditsAndScrollingStayInStep) {
    std::mt19937 rng(12345);
    present();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        int edits = static_cast<int>(rng() % 30);
        for (int e = 0; e < edits; ++e) {
            con->screen().setAttr(static_cast<std::uint8_t>(rng()));
            con->gotoXY(static_cast<int>(rng() % 80) + 1, static_cast<int>(rng() % 25) + 1);
            std::string text(rng() % 12, ' ');
            for (char& ch : text) ch = static_cast<char>(32 + rng() % 224);
            con->write(text);
        }
        if (round % 7 == 3) {
            con->gotoXY(1, 25);
            con->write("scrolled\r\n");
        }
        if (round % 11 == 5) con->clearEol();
        present();
        expectTerminalShowsScreen();
        if (HasFailure()) break;
    }
}

TEST_F(AnsiFixture, BellSoundsAtThePresent) {
    present();
    con->write("\a");
    std::string out = present();
    EXPECT_NE(out.find('\a'), std::string::npos);
    EXPECT_EQ(vt.bells(), 1);
    EXPECT_EQ(vt.row(1), "");  // a bell shows nothing
}

// Bells close together were joined into one BEL at the next present.
TEST_F(AnsiFixture, EveryBellIsSentInOrderWithItsText) {
    present();
    con->write("A\a\aB");
    con->gotoXY(1, 3);
    con->write("\a");
    const std::string out = present();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 3);
    const auto a = out.find('A'), firstBell = out.find('\a'), b = out.find('B');
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, firstBell);
    EXPECT_LT(firstBell, b);
    EXPECT_LT(b, out.rfind('\a'));
    EXPECT_EQ(vt.bells(), 3);
    EXPECT_EQ(vt.row(1), "AB");
}

TEST_F(AnsiFixture, PollRedrawsDuringLongWork) {
    present();
    con->gotoXY(1, 5);
    con->write("working");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string out;
    while (out.empty() && std::chrono::steady_clock::now() < deadline) {
        con->poll();
        out = pipe.drain();
    }
    vt.feed(out);
    EXPECT_EQ(vt.row(5), "working");
}

TEST_F(AnsiFixture, UntouchedScreenLeavesTheTerminalAlone) { EXPECT_EQ(finish(), ""); }

struct FinishCase {
    const char* name;
    std::vector<int> contentRows;  // rows given some text
    int cursorCol, cursorRow;
    int promptRow;  // where the terminal's cursor ends
};

// On the Linux console, which has no alternate screen.
TEST(AnsiFinish, PromptGoesBelowWhatWasUsed) {
    TermSetting term("linux");
    const FinishCase cases[] = {
        {"cursor at the start of the line after the text", {1, 2, 3}, 1, 4, 4},
        {"cursor inside the last line", {1, 2, 3}, 9, 3, 4},
        {"cursor far below the text", {1}, 5, 12, 13},
        {"text below the cursor", {20}, 1, 2, 21},
        {"last row used: the terminal scrolls", {25}, 3, 25, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        VtScreen vt;
        {
            platform::Console con(std::make_unique<platform::StringKeys>(""), platform::makeAnsiDisplay(pipe.w));
            con.screen().setAttr(0x1E);
            for (int r : c.contentRows) {
                con.gotoXY(1, r);
                con.write("row " + std::to_string(r));
            }
            con.gotoXY(c.cursorCol, c.cursorRow);
            con.finish();
        }
        std::string out = pipe.drain();
        vt.feed(out);
        EXPECT_EQ(vt.cursorRow(), c.promptRow);
        EXPECT_EQ(vt.cursorCol(), 1);
        EXPECT_EQ(vt.currentAttr(), 0x07);  // colours reset for the shell
        EXPECT_TRUE(vt.cursorVisible());
        int last = c.contentRows.back();
        // What was on the screen stays there (one row up where the terminal scrolled).
        int shift = c.promptRow == 25 && last == 25 ? 1 : 0;
        EXPECT_EQ(vt.row(last - shift), "row " + std::to_string(last));
        EXPECT_EQ(vt.row(c.promptRow), "");
    }
}

TEST_F(AnsiFixture, CursorShapeAsTheCursorStyleSequenceAndPutBackAtTheEnd) {
    using platform::CursorShape;
    present();
    const struct {
        CursorShape shape;
        int style;  // DECSCUSR: 1 blinking block, 3 blinking underline
        bool visible;
    } steps[] = {
        {CursorShape::Block, 1, true},
        {CursorShape::Underline, 3, true},
        {CursorShape::Hidden, 3, false},
        {CursorShape::Block, 1, true},
    };
    for (const auto& st : steps) {
        con->setCursorShape(st.shape);
        present();
        EXPECT_EQ(vt.cursorStyle(), st.style);
        EXPECT_EQ(vt.cursorVisible(), st.visible);
    }
    con->setCursorShape(CursorShape::Hidden);
    con->gotoXY(3, 3);
    con->write("drawn while hidden");
    present();
    EXPECT_FALSE(vt.cursorVisible());  // a frame does not show a hidden cursor
    EXPECT_EQ(vt.row(3), "  drawn while hidden");
    finish();
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorStyle(), 0);  // the terminal's own shape back
}

// Regression: the pseudo-terminal tests read cells before the frame had
// drawn them. A frame hides the cursor first and shows it last (after its
// bell), so a shown cursor with the awaited text means the frame is whole.
TEST_F(AnsiFixture, HalfDrawnFrameWasTakenForTheWholeScreen) {
    present();
    con->textBackground(1);
    con->textColor(15);
    con->clearScreen();
    con->gotoXY(30, 2);
    con->write("TITLE");
    con->gotoXY(1, 4);
    con->write("Prompt: \a");
    con->flush();
    const std::string out = pipe.drain();
    int whole = 0;
    for (std::size_t k = 0; k <= out.size(); ++k) {
        VtScreen v;
        v.feed(out.substr(0, k));
        if (!(v.cursorVisible() && v.contains("Prompt:"))) continue;
        ++whole;
        SCOPED_TRACE(k);
        EXPECT_EQ(v.attr(80, 25), 0x1F);
        EXPECT_EQ(v.bells(), 1);
        EXPECT_EQ(v.cursorRow(), 4);
        EXPECT_EQ(v.cursorCol(), 9);
        if (HasFailure()) break;
    }
    EXPECT_EQ(whole, 1);  // only the complete output
}

TEST(AnsiAlternateScreen, DrawnThereAndTheShellsScreenGivenBack) {
    TermSetting term("xterm");
    const struct {
        const char* name;
        bool keyAwaited;
        const char* row3;  // where the shell's prompt was
        int cursorRow, cursorCol;
    } cases[] = {
        {"a dialogue leaves the shell's screen as it was", true, "$", 3, 3},
        {"a program that asked nothing leaves what it said", false, "$ the program's screen", 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe, keyPipe;
        VtScreen vt;
        vt.feed("$ make\r\nbuild log line\r\n$ ");
        {
            platform::Console con(std::make_unique<platform::StringKeys>(""), platform::makeAnsiDisplay(pipe.w));
            auto keys = platform::makeTerminalKeys(keyPipe.r);
            con.textBackground(1);
            con.clearScreen();
            con.write("the program's screen");
            con.flush();
            vt.feed(pipe.drain());
            EXPECT_TRUE(vt.onAlternate());
            EXPECT_EQ(vt.row(1), "the program's screen");
            if (c.keyAwaited) {
                keyPipe.write("k");
                EXPECT_EQ(keys->readKey(), 'k');
            }
            con.finish();
        }
        vt.feed(pipe.drain());
        EXPECT_FALSE(vt.onAlternate());
        EXPECT_EQ(vt.alternateEntered(), 1);
        EXPECT_EQ(vt.row(1), "$ make");
        EXPECT_EQ(vt.row(2), "build log line");
        EXPECT_EQ(vt.row(3), c.row3);
        EXPECT_EQ(vt.cursorRow(), c.cursorRow);
        EXPECT_EQ(vt.cursorCol(), c.cursorCol);
        EXPECT_EQ(vt.currentAttr(), 0x07);
    }
}

}  // namespace
