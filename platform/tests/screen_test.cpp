// The 80 x 25 screen model with the old console's rules, and the code page
// 437 <-> UTF-8 translation used at the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/screen.h"

namespace {

using platform::Cell;
using platform::Screen;

// Records what the screen hands to its listener.
struct Listener : platform::ScreenListener {
    std::vector<std::string> scrolled;
    int clears = 0;
    int bells = 0;
    // The row is turned into text during the call, so the record does not depend on the cell
    // pointer staying good after later writes or scrolls.
    void rowScrolledOff(const Cell* row) override { scrolled.push_back(platform::rowUtf8(row)); }
    void beforeClear() override { ++clears; }
    void bell() override { ++bells; }
};

// The wrap happens as soon as column 80 is written, not when the next character arrives. The
// cursor is thus already at column 1 of row 2 when CR LF comes: CR changes nothing, LF moves on to
// row 3, and row 2 stays empty.
TEST(Screen, WritingPastColumn80WrapsAndCrLfThenLeavesAnEmptyRow) {
    Screen s;
    s.write(std::string(80, 'x'));
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 2);
    s.write("\r\nnext");
    EXPECT_EQ(s.rowText(1), std::string(80, 'x'));
    EXPECT_EQ(s.rowText(2), "");
    EXPECT_EQ(s.rowText(3), "next");
    EXPECT_EQ(s.col(), 5);
    EXPECT_EQ(s.row(), 3);
}

TEST(Screen, TextLongerThanARowContinuesOnTheNext) {
    Screen s;
    // Columns 75 to 80 of row 4 take the six letters abcdef; the other four land in columns 1 to 4
    // of row 5, which leaves the cursor at column 5.
    s.gotoXY(75, 4);
    s.write("abcdefghij");
    EXPECT_EQ(s.rowText(4), std::string(74, ' ') + "abcdef");
    EXPECT_EQ(s.rowText(5), "ghij");
    EXPECT_EQ(s.col(), 5);
    EXPECT_EQ(s.row(), 5);
}

TEST(Screen, LineFeedOnRow25ScrollsAndFillsTheNewRowWithTheCurrentAttribute) {
    Screen s;
    Listener l;
    s.setListener(&l);
    // Each row is reached by gotoXY, not by a line feed, so nothing scrolls until the single line
    // feed below. The last text, "row25", ends in column 5 and leaves the cursor at column 6.
    for (int r = 1; r <= 25; ++r) {
        s.gotoXY(1, r);
        s.write("row" + std::to_string(r));
    }
    // Set only after the rows are filled, so 0x1F in row 25 can come only from the scroll itself.
    s.setAttr(0x1F);
    s.write("\n");
    ASSERT_EQ(l.scrolled, std::vector<std::string>{"row1"});
    EXPECT_EQ(s.rowText(1), "row2");
    EXPECT_EQ(s.rowText(24), "row25");
    EXPECT_EQ(s.rowText(25), "");
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.at(c, 25), (Cell{' ', 0x1F})) << "column " << c;
    // A line feed keeps the column, as on the old console.
    EXPECT_EQ(s.col(), 6);
    EXPECT_EQ(s.row(), 25);
}

// Filling the bottom right cell wraps at once, and with no row 26 the wrap scrolls. The z is
// therefore found one row higher, at row 24, with the cursor at the start of the fresh row 25.
TEST(Screen, WritingTheLastCellOfRow25Scrolls) {
    Screen s;
    Listener l;
    s.setListener(&l);
    s.gotoXY(80, 25);
    s.write("z");
    EXPECT_EQ(l.scrolled.size(), 1u);
    EXPECT_EQ(s.at(80, 24).ch, 'z');
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 25);
}

// The rows are kept as a ring: after any number of scrolls every position
// still names the same row, for writing, direct writes and reading.
TEST(Screen, ManyScrollsKeepEveryRowInItsPlace) {
    Screen s;
    Listener l;
    s.setListener(&l);
    for (int i = 1; i <= 60; ++i) s.write("line" + std::to_string(i) + "\r\n");
    ASSERT_EQ(l.scrolled.size(), 36u);
    EXPECT_EQ(l.scrolled.front(), "line1");
    EXPECT_EQ(l.scrolled.back(), "line36");
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.rowText(r), "line" + std::to_string(36 + r)) << r;
    EXPECT_EQ(s.rowText(25), "");
    // The direct write replaces columns 3 and 4 of "line37", which gives "liXY37".
    s.writeAt(3, 1, "XY", 0x4E);
    EXPECT_EQ(s.rowText(1), "liXY37");
    EXPECT_EQ(s.at(4, 1), (Cell{'Y', 0x4E}));
    s.putAt(1, 25, "end");
    EXPECT_EQ(platform::rowUtf8(s, 25), "end");
    s.clear();
    s.write("top");
    EXPECT_EQ(s.rowText(1), "top");
    EXPECT_EQ(s.rowText(2), "");
}

TEST(Screen, ControlCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string row;  // row 3 afterwards
        // The cursor afterwards. For "ab\ncd" the line feed goes to row 4 at column 3, so cd fills
        // columns 3 and 4 and the cursor ends at column 5, while row 3 holds only ab.
        int col, rowNo;
    };
    const std::vector<Case> cases = {
        {"CR returns to column 1", "abc\rX", "Xbc", 2, 3},
        {"LF keeps the column", "ab\ncd", "ab", 5, 4},
        {"BS moves left without erasing", "abc\b\bX", "aXc", 3, 3},
        {"BS at column 1 stays", "\b\bX", "X", 2, 3},
        {"BEL moves nothing and writes nothing", "ab\aX", "abX", 4, 3},
    };
    for (const Case& c : cases) {
        Screen s;
        s.gotoXY(1, 3);
        s.write(c.text);
        EXPECT_EQ(s.rowText(3), c.row) << c.name;
        EXPECT_EQ(s.col(), c.col) << c.name;
        EXPECT_EQ(s.row(), c.rowNo) << c.name;
    }
}

TEST(Screen, BellIsReportedToTheListener) {
    Screen s;
    Listener l;
    s.setListener(&l);
    s.write("\a\a");
    EXPECT_EQ(l.bells, 2);
    EXPECT_TRUE(s.blank());
}

TEST(Screen, GotoOutsideTheScreenIsIgnored) {
    const std::vector<std::pair<int, int>> outside = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, 30}, {100, 100}};
    for (auto [c, r] : outside) {
        Screen s;
        // A start away from every edge shows both a clamped move and a half-done one: for {0, 1}
        // the row alone would be valid, yet it must stay 12.
        s.gotoXY(10, 12);
        s.gotoXY(c, r);
        EXPECT_EQ(s.col(), 10) << c << "," << r;
        EXPECT_EQ(s.row(), 12) << c << "," << r;
    }
    Screen s;
    s.gotoXY(80, 25);
    EXPECT_EQ(s.col(), 80);
    EXPECT_EQ(s.row(), 25);
}

TEST(Screen, ClearUsesTheCurrentBackgroundAndHomesTheCursor) {
    Screen s;
    Listener l;
    s.setListener(&l);
    s.write("some text");
    s.gotoXY(30, 20);
    s.textBackground(1);
    s.textColor(14);
    s.clear();
    EXPECT_EQ(l.clears, 1);
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 1);
    // The cells carry a blue background here and still count as blank: the colour plays no part in
    // it.
    EXPECT_TRUE(s.blank());
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            ASSERT_EQ(s.at(c, r).ch, ' ');
            // The mask 0x70 keeps the three background bits; blue, 1, stands there as 0x10. The
            // foreground is left out of the check.
            ASSERT_EQ(s.at(c, r).attr & 0x70, 0x10) << c << "," << r;
        }
}

TEST(Screen, ClearEolBlanksFromTheCursorToColumn80) {
    Screen s;
    s.gotoXY(1, 24);
    // Only 79 letters, so column 80 is never written; it must still take the new background below.
    s.write(std::string(79, 'a'));
    s.gotoXY(1, 25);
    s.write("keep");
    s.gotoXY(11, 24);
    s.textBackground(4);
    s.clearEol();
    // The row's text drops trailing blanks, so it shows only that the letters are gone; the colour
    // of columns 11 to 80 is checked cell by cell.
    EXPECT_EQ(s.rowText(24), std::string(10, 'a'));
    EXPECT_EQ(s.at(10, 24).attr, 0x07);
    for (int c = 11; c <= 80; ++c) EXPECT_EQ(s.at(c, 24).attr & 0x70, 0x40) << c;
    EXPECT_EQ(s.rowText(25), "keep");
    EXPECT_EQ(s.col(), 11);
    EXPECT_EQ(s.row(), 24);
}

TEST(Screen, ColourOperationsOnTheAttribute) {
    enum Op { Text, Background, High, Low };
    struct Case {
        std::uint8_t start;
        Op op;
        // Used by Text and Background only; High and Low set and clear the intensity bit, 0x08,
        // whatever it holds.
        int arg;
        std::uint8_t expected;
    };
    // Text replaces the low four bits and the blink bit and keeps the background: 31 on 0x17 gives
    // 31 mod 16 = 15 plus blink, 0x9F. Background replaces bits 4 to 6 only: 9 on 0x84 gives 9 mod
    // 8 = 1, so 0x94.
    const std::vector<Case> cases = {
        {0x07, Text, 4, 0x04},
        {0x17, Text, 15, 0x1F},
        {0x07, Text, 20, 0x84},   // 20 mod 16 = red, blinking
        {0x17, Text, 31, 0x9F},
        {0x84, Text, 4, 0x04},    // a colour up to 15 clears the blink bit
        {0x9F, Text, 0, 0x10},
        {0x07, Background, 15, 0x77},  // 15 mod 8 = light grey
        {0x07, Background, 1, 0x17},
        {0x84, Background, 9, 0x94},   // blink and foreground kept
        {0x7F, Background, 0, 0x0F},
        {0x17, High, 0, 0x1F},
        {0x1F, High, 0, 0x1F},
        {0x74, High, 0, 0x7C},
        {0x1F, Low, 0, 0x17},
        {0x8C, Low, 0, 0x84},
        {0x07, Low, 0, 0x07},
    };
    for (const Case& c : cases) {
        Screen s;
        s.setAttr(c.start);
        switch (c.op) {
        case Text: s.textColor(c.arg); break;
        case Background: s.textBackground(c.arg); break;
        case High: s.highVideo(); break;
        case Low: s.lowVideo(); break;
        }
        // The operation prints as its number in the enum: 0 Text, 1 Background, 2 High, 3 Low.
        EXPECT_EQ(s.attr(), c.expected) << "start " << int(c.start) << " op " << c.op << " arg " << c.arg;
    }
}

TEST(Screen, CellsTakeTheAttributeCurrentWhenWritten) {
    Screen s;
    s.setAttr(0x1F);
    s.write("a");
    // 20 is red, 4, with blink; the blue background stays, so 0x1F becomes 0x94 for the next cell
    // while the one already written keeps its own.
    s.textColor(20);
    s.write("b");
    EXPECT_EQ(s.at(1, 1), (Cell{'a', 0x1F}));
    EXPECT_EQ(s.at(2, 1), (Cell{'b', 0x94}));
}

// ---- code page 437 ----

TEST(Cp437, EveryPrintableByteSurvivesTheRoundTrip) {
    for (int b = 32; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::string utf8 = platform::cp437ToUtf8(one);
        EXPECT_EQ(platform::utf8ToCp437(utf8), one) << "byte " << b;
        EXPECT_EQ(platform::cp437ToUtf8(static_cast<std::uint8_t>(b)), utf8) << "byte " << b;
    }
    // All 224 bytes in one string also check that neighbouring sequences are split at the right
    // places.
    std::string all;
    for (int b = 32; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(platform::utf8ToCp437(platform::cp437ToUtf8(all)), all);
}

// The round trip alone would pass with two glyphs swapped in both directions; these fixed pairs
// pin the table to the real characters.
TEST(Cp437, KnownGlyphs) {
    struct Case {
        std::uint8_t byte;
        const char* utf8;
    };
    const std::vector<Case> cases = {
        {'A', "A"},
        {0xB3, "\u2502"},  // │
        {0xC4, "\u2500"},  // ─
        {0xC9, "\u2554"},  // ╔
        {0xDB, "\u2588"},  // █
        {0xDF, "\u2580"},  // ▀
        {0x82, "\u00E9"},  // é
        {0x9C, "\u00A3"},  // £
        {0xE3, "\u03C0"},  // π
        {0xF8, "\u00B0"},  // °
        {0xFF, "\u00A0"},  // no-break space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
        EXPECT_EQ(platform::utf8ToCp437(c.utf8), std::string(1, static_cast<char>(c.byte))) << int(c.byte);
    }
}

// A valid character gives one question mark however many bytes it has: three for the euro sign,
// four for the emoji.
TEST(Cp437, CharactersWithoutACp437FormBecomeQuestionMarks) {
    EXPECT_EQ(platform::utf8ToCp437("\u20AC"), "?");            // €
    EXPECT_EQ(platform::utf8ToCp437("a\u0142b"), "a?b");        // ł
    EXPECT_EQ(platform::utf8ToCp437("\U0001F600!"), "?!");      // four-byte form
    EXPECT_EQ(platform::utf8ToCp437("\u00E9t\u00E9"), "\x82t\x82");
}

// Here each bad byte gives its own question mark, unlike a valid character with no code page form.
// The byte after a broken sequence is not swallowed: the "(" after 0xC3 survives.
TEST(Cp437, InvalidUtf8BecomesQuestionMarks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp437;
    };
    const std::vector<Case> cases = {
        {"lone continuation byte", "a\x80z", "a?z"},
        {"lead byte without continuation", "\xC3(", "?("},
        {"truncated at the end", "ok\xE2\x82", "ok??"},
        {"byte never used in UTF-8", "\xFF", "?"},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", "?????"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::utf8ToCp437(c.utf8), c.cp437) << c.name;
}

// Text from outside is read as UTF-8 only when it is valid UTF-8 and holds
// a character beyond ASCII; a file is decided on all its lines at once.
TEST(Cp437, TextIsReadAsUtf8OnlyWhenValidAndBeyondAscii) {
    const struct {
        const char* name;
        std::vector<std::string> parts;
        // They differ for plain ASCII, which is valid but reads the same either way and so is not
        // reported as UTF-8.
        bool valid, utf8;
    } cases[] = {
        {"plain ASCII", {"NAME", "AGE"}, true, false},
        {"a letter beyond ASCII", {"caf\xC3\xA9"}, true, true},
        {"a replacement character written in the text", {"\xEF\xBF\xBD"}, true, true},
        {"a code page 437 byte", {"caf\x82"}, false, false},
        {"UTF-8 on one line, a stray byte on another", {"\xC3\xA9", "\x82"}, false, false},
        {"a sequence cut at the end", {"ok\xE2\x82"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Utf8Reading reading;
        std::string whole;
        for (const std::string& p : c.parts) {
            // Fed part by part, the reading must agree with the joined text: the valid é in one
            // part does not outweigh the stray 0x82 in the next.
            reading.add(p);
            whole += p;
        }
        EXPECT_EQ(reading.utf8(), c.utf8);
        EXPECT_EQ(platform::readAsUtf8(whole), c.utf8);
        EXPECT_EQ(platform::validUtf8(whole), c.valid);
    }
}

TEST(Cp437, OverlongFormsAreInvalid) {
    // An overlong form is not UTF-8; decoding it would smuggle ASCII (even a
    // NUL) past the translation.
    for (std::string overlong : {std::string("\xC0\xAF"), std::string("\xE0\x80\xAF"), std::string("\xC1\x81"),
                                 std::string("\xC0\x80", 2)}) {
        // Decoded loosely, these would give "/", "/", "A" and NUL.
        std::string got = platform::utf8ToCp437(overlong);
        EXPECT_FALSE(got.empty());
        // Only question marks may come out; how many is left open.
        EXPECT_EQ(got.find_first_not_of('?'), std::string::npos)
            << "overlong form of byte " << (got.empty() ? -1 : int(static_cast<unsigned char>(got[0])));
    }
}

TEST(Cp437, RowTextCutsTrailingBlanksAndTranslates) {
    Screen s;
    s.write("\xC9\xCD\xBB   ");
    s.gotoXY(80, 2);
    // Written at column 80, so the 79 blanks before it are not trailing and must be kept. The wrap
    // then puts the cursor on row 3, which holds no text and reads as empty.
    s.write("\xB3");
    EXPECT_EQ(platform::rowUtf8(s, 1), "\u2554\u2550\u2557");
    EXPECT_EQ(platform::rowUtf8(s, 2), std::string(79, ' ') + "\u2502");
    EXPECT_EQ(platform::rowUtf8(s, 3), "");
}

}  // namespace
