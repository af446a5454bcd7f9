// The real modules in a pseudo-terminal, seen through an independent
// terminal model: what a user at a terminal gets on the screen.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/pty_harness.h"
#include "tests/support/testdir.h"

namespace {

using pty_harness::PtyProcess;

// An attribute byte holds the background in its high hex digit and the foreground in its low one:
// 0x1F is white (15) on blue (1), 0x74 red (4) on light grey (7).
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kRedOnGrey = 0x74;

// The data directory and the way to start a program in it. The directory is the program's working
// directory, so a Survey has to outlive the process it starts; the tests declare it first, and the
// process is then destroyed before it.
struct Survey {
    testing_support::TempDir dir;
    Survey() {
        // Values 1, 1, 2, 9 of SEX; VOTE beside it.
        dir.writeLines("data.txt", {"1,1", "1,2", "2,2", "9,1"});
        // The first line of a variable describes it, and the lines after it label the values 1, 2
        // and so on in order. So Male is 1 and Female 2, while the 9 in the data has no label.
        dir.writeLines("labels.txt", {"\"SEX\",\"Sex of respondent\"", "\"SEX\",\"Male\"", "\"SEX\",\"Female\"",
                                      "\"VOTE\",\"Intends to vote\"", "\"VOTE\",\"Yes\"", "\"VOTE\",\"No\""});
    }
    // The EXPECTs here record a failure but do not stop the test, so the caller gets a process
    // object even when the start went wrong; its first wait is then what ends the test.
    std::unique_ptr<PtyProcess> start(const std::string& program) {
        std::string bin = pty_harness::findBinary(program);
        EXPECT_FALSE(bin.empty()) << program << " not found under the build tree";
        PtyProcess::Options opt;
        opt.cwd = dir.path();
        auto p = std::make_unique<PtyProcess>(bin, std::move(opt));
        EXPECT_EQ(p->error(), "");
        return p;
    }
};

TEST(PtyFreq, WholeDialogueOnATerminal) {
    Survey s;
    auto p = s.start("px-freq1");
    const auto& vt = p->screen();
    // The program draws in its own time, so a wait for the text drawn last has to come before the
    // cells are compared.
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    EXPECT_EQ(vt.row(2), "PX-FREQ1            PANOPTIX");
    EXPECT_EQ(vt.row(3), "~~~~~~~~            ~~~~~~~~");
    // attr takes the column first and then the row, both counted from 1, so this and the next line
    // look at the left edge and at the bottom right corner of an 80 by 25 screen.
    EXPECT_EQ(vt.attr(1, 2), kWhiteOnBlue);
    EXPECT_EQ(vt.attr(80, 25), kWhiteOnBlue);

    // A wrong name: the message in red on light grey after a four-column gap, with a beep.
    p->send("nope\r");
    ASSERT_TRUE(p->waitForText("not found. Try again..")) << p->output();
    // The typed name comes back in capitals with .TXT added. Five blanks stand before the message,
    // so column 6 is its first letter and column 2 still has the screen's own colours.
    int r = vt.findRow("File NOPE.TXT not found. Try again..");
    ASSERT_GT(r, 0);
    EXPECT_EQ(vt.row(r), "     File NOPE.TXT not found. Try again..");
    EXPECT_EQ(vt.attr(2, r), kWhiteOnBlue);
    EXPECT_EQ(vt.attr(6, r), kRedOnGrey);
    EXPECT_EQ(vt.bells(), 1);

    // A resize while a question waits redraws the whole screen at once.
    std::size_t before = p->output().size();
    p->resize(100, 30);
    // The search starts at the output's length before the resize, since an earlier clear-screen
    // sequence (ESC [2J) would otherwise satisfy it at once.
    ASSERT_TRUE(p->waitUntil([&](const pty_harness::VtScreen&) {
        return p->output().find("\x1b[2J", before) != std::string::npos;
    })) << p->output();
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();

    // Names are found whatever their case on disk.
    p->send("data\r");
    ASSERT_TRUE(p->waitForText("Name of labels file    ?")) << p->output();
    p->send("LABELS\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    EXPECT_EQ(vt.row(2), "PX-FREQ1            PANOPTIX           File: DATA.TXT");
    p->send("y");
    ASSERT_TRUE(p->waitForText("Variable ?")) << p->output();
    EXPECT_NE(vt.findRow("SEX             VOTE"), -1);
    // The 9 is given as the missing code of SEX, which leaves 3 valid cases of 4.
    p->send("sex\r9\r");
    ASSERT_TRUE(p->waitForText("Valid Cases")) << p->output();
    EXPECT_EQ(vt.row(1), "          SEX  Sex of respondent" + std::string(27, ' ') + "File: DATA.TXT");
    // Male has 2 of 4 cases (50.0) and 2 of 3 valid ones (66.7). Female adds 1 of 3 (33.3), which
    // brings the cumulative column to 100.0; the missing 9 counts only in the first percentage.
    EXPECT_EQ(vt.row(6), "          Male               1          2       50.0        66.7       66.7");
    EXPECT_EQ(vt.row(7), "          Female             2          1       25.0        33.3      100.0");
    EXPECT_EQ(vt.row(8), "                             9          1       25.0      MISSING");
    EXPECT_EQ(vt.row(10), "                          TOTAL         4      100.0        100.0");
    // Bars of 25 and 13 upper half blocks.
    std::string bar25, bar13;
    // The block is three bytes in UTF-8, so the string constructor that repeats one char cannot
    // build the bar. Female has half of Male's cases, and half of 25 is 12.5, drawn as 13.
    for (int i = 0; i < 25; ++i) bar25 += "\u2580";
    for (int i = 0; i < 13; ++i) bar13 += "\u2580";
    EXPECT_EQ(vt.row(12), "                          Male  " + bar25 + "     2");
    EXPECT_EQ(vt.row(13), "                        Female  " + bar13 + "     1");
    EXPECT_EQ(vt.row(15), "          Valid Cases      3    Missing Cases     1");

    p->send("\r");
    ASSERT_TRUE(p->waitForText("Save results in output file  [Y]es [N]o ?")) << p->output();
    p->send("n");
    // Text and cursor are tested on the same state of the screen: the key goes out only when the
    // question stands in row 8 and the cursor is visible.
    ASSERT_TRUE(p->waitUntil([](const pty_harness::VtScreen& v) {
        return v.cursorVisible() && v.row(8).find("[X] to exit") != std::string::npos;
    }))
        << p->output();
    p->send("x");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
}

TEST(PtyCross, TableOnATerminal) {
    Survey s;
    auto p = s.start("px-cross");
    const auto& vt = p->screen();
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    EXPECT_EQ(vt.row(5), "Constructs contingency tables from raw (nominal) data..");
    // Several answers go out in one write and wait in the terminal's input until the program asks
    // for them. The n is a one-key answer and takes no ENTER.
    p->send("data\rlabels\rn");
    ASSERT_TRUE(p->waitForText(" First variable ?")) << p->output();
    p->send("sex\rvote\r9\r\r");
    ASSERT_TRUE(p->waitForText("First Choice")) << p->output();
    p->send("40000");
    ASSERT_TRUE(p->waitForText("Valid cases =")) << p->output();
    EXPECT_EQ(vt.row(4), "        VOTE    >\u2502Yes    No    \u2502 ROW");
    EXPECT_EQ(vt.row(7), "                 \u251c\u2500\u2500\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500\u2500\u2500\u253c");
    // With SEX 9 missing, three cases remain: Male has one Yes and one No, Female one No. The
    // expected count of Male and Yes is 2 * 1 / 3 = 0.7, of Male and No 2 * 2 / 3 = 1.3, and
    // Male's row holds 2 of 3 cases, 66.7%.
    EXPECT_EQ(vt.row(8), "           Male 1\u2502    1 \u2502    1 \u2502    2");
    EXPECT_EQ(vt.row(9), "         [Exp  ] \u2502  0.7 \u2502  1.3 \u250266.7%");
    p->send("\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    p->send("x");
    auto st = p->waitExit();
    ASSERT_TRUE(st.exited) << p->output();
    EXPECT_EQ(st.code, 0);
}

}  // namespace

namespace help_key {

// Every cell, the cursor and its shape, as the terminal shows them.
bool sameScreen(const pty_harness::Snapshot& a, const pty_harness::Snapshot& b) {
    // Columns and rows count from 1 here too; the first cell that differs in character or colour
    // settles the answer.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            if (a.at(c, r).ch != b.at(c, r).ch || a.attr(c, r) != b.attr(c, r)) return false;
    return a.cursorCol() == b.cursorCol() && a.cursorRow() == b.cursorRow() &&
           a.cursorVisible() == b.cursorVisible() && a.cursorStyle() == b.cursorStyle();
}

// F1 at the waiting question: the box with what it says, then any key and
// the screen exactly as it was; the question goes on.
void helpAndBack(PtyProcess& p, const std::vector<std::string>& says) {
    // This has to be a copy, because the screen behind p.screen() goes on changing, as the
    // reference vt below does.
    const pty_harness::Snapshot before = p.screen();
    // ESC O P is what xterm-like terminals send for F1.
    p.send("\x1bOP");
    ASSERT_TRUE(p.waitUntil([](const pty_harness::VtScreen& s) { return s.contains("Any key closes this help"); }))
        << p.output();
    const auto& vt = p.screen();
    EXPECT_FALSE(vt.cursorVisible());
    const int top = vt.findRow(" Help ");
    ASSERT_GT(top, 0);
    EXPECT_EQ(vt.attr(3, top), 0x70);           // black on light grey
    EXPECT_EQ(vt.at(3, top).ch, U'\u2554');     // a double-line box
    // The border is in column 3 and a blank in column 4, so the text of the line starts in column
    // 5.
    EXPECT_EQ(vt.attr(5, top + 1), 0x74);       // the program's line in red, whole
    EXPECT_NE(vt.row(top + 1).find("\u2551 PX-FREQ1: frequency table, bar chart and results file of one variable"),
              std::string::npos);
    for (const std::string& s : says) EXPECT_TRUE(vt.contains(s)) << s << "\n" << p.output();
    EXPECT_TRUE(vt.contains("Ctrl-C")) << p.output();
    EXPECT_TRUE(vt.contains("F12 captures the screen")) << p.output();
    // If the closing key were also taken as an answer, its echo or the next question would keep
    // the screen from matching the copy.
    p.send("z");
    EXPECT_TRUE(p.waitUntil([&](const pty_harness::VtScreen& s) { return sameScreen(s, before); })) << p.output();
}

TEST(PtyHelpKey, OnALineAOneKeyQuestionAndAResultScreenThenTheScreenComesBack) {
    Survey s;
    auto p = s.start("px-freq1");
    ASSERT_TRUE(p->waitForText("Name of raw data file  ?")) << p->output();
    p->send("da");  // typed so far stays typed
    ASSERT_TRUE(p->waitForText("file  ? da")) << p->output();
    helpAndBack(*p, {"PX-FREQ1: frequency table", "This question takes a line", ".TXT added"});
    // The rest of the name completes the "da" typed before the help, so the file is found only if
    // the help left the typed part alone.
    p->send("ta\rlabels\r");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    helpAndBack(*p, {"This question takes one key", "Y lists the variables", "ESC goes on without the list"});
    p->send("nsex\r9\r");
    ASSERT_TRUE(p->waitForText("Valid Cases")) << p->output();
    helpAndBack(*p, {"These are results: the screen waits for ENTER"});
    p->send("\r");
    ASSERT_TRUE(p->waitForText("Save results in output file")) << p->output();
    p->send("n");
    ASSERT_TRUE(p->waitForText("[X] to exit")) << p->output();
    p->send("x");
    auto st = p->waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << p->output();
}

}  // namespace help_key
