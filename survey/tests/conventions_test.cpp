// Colour routines, names, title block, variable list and opening tune of the
// suite's modules, checked on the virtual console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/virtual_console.h"
#include "survey/conventions.h"

namespace {

using platform::VirtualConsole;

TEST(Colours, NormalInputAndNameBox) {
    VirtualConsole con;
    survey::NormalColours(con);
    EXPECT_EQ(con.screen().attr(), 0x1F);  // white on blue

    // 0x84 has the blink bit 0x80 set, so InputColours must replace the whole attribute; changing
    // the colours alone would leave 0xF0 instead of 0x70.
    con.screen().setAttr(0x84);
    survey::InputColours(con);
    EXPECT_EQ(con.screen().attr(), 0x70);  // black on light grey, blink gone

    survey::NormalColours(con);
    con.gotoXY(5, 3);
    survey::DrawNameBox(con);
    // The box is ten blanks from the cursor on, columns 5 to 14, and it leaves the cursor just
    // behind itself in column 15.
    for (int c = 5; c < 15; ++c) {
        EXPECT_EQ(con.screen().at(c, 3).ch, ' ') << c;
        EXPECT_EQ(con.attrAt(c, 3), 0x7C) << c;  // light red on light grey
    }
    // 0x07 is what a cell has before anything is written to it: setting colours changes later
    // writes only, not the screen already there.
    EXPECT_EQ(con.attrAt(15, 3), 0x07);  // nothing written past the box
    EXPECT_EQ(con.whereX(), 15);
    EXPECT_EQ(con.screen().attr(), 0x17);  // light grey on blue afterwards
    EXPECT_EQ(con.log().bells, 0);
}

// "Name" ends in column 4. ErrorHighlight writes its four blanks, columns 5 to 8, before it
// changes the colours, so the gap keeps 0x1F and the ten characters of the message take 9 to 18 in
// 0x74. Changing the colours first would paint the gap too.
TEST(Colours, ErrorHighlightLeavesAGapInThePreviousColoursThenRingsOnce) {
    VirtualConsole con;
    survey::NormalColours(con);
    con.gotoXY(1, 10);
    con.write("Name");
    survey::ErrorHighlight(con);
    con.write(" Not found");
    EXPECT_EQ(con.row(10), "Name     Not found");
    for (int c = 5; c <= 8; ++c) {
        EXPECT_EQ(con.screen().at(c, 10).ch, ' ');
        EXPECT_EQ(con.attrAt(c, 10), 0x1F) << c;
    }
    for (int c = 9; c <= 18; ++c) EXPECT_EQ(con.attrAt(c, 10), 0x74) << c;  // red on light grey
    EXPECT_EQ(con.log().bells, 1);
}

TEST(Colours, ErrorHighlightFromAnyColoursEndsRedOnLightGrey) {
    // Low intensity matters: a bright foreground before must not survive.
    for (std::uint8_t before : {std::uint8_t(0x1F), std::uint8_t(0x8E), std::uint8_t(0x07)}) {
        VirtualConsole con;
        con.screen().setAttr(before);
        survey::ErrorHighlight(con);
        EXPECT_EQ(con.screen().attr(), 0x74) << int(before);
        // Column 1 holds the first blank of the gap, which must carry the old attribute unchanged,
        // blink bit included (0x8E).
        EXPECT_EQ(con.attrAt(1, 1), before);
    }
}

TEST(Names, DataFileNamesAsTheModulesFormThem) {
    struct Case {
        const char* typed;
        const char* formed;
    };
    // A name without a dot gets ".TXT"; one that ends in a dot counts as having its extension. The
    // cut comes after that: 22 letters become 26 characters and lose the last T, while 25 letters
    // become 29 and lose the whole ending. With 26 letters typed there is no cut, and the result
    // has 30.
    const Case cases[] = {
        {"a:data", "A:DATA.TXT"},
        {"survey.dat", "SURVEY.DAT"},
        {"b:\\dir\\x", "B:\\DIR\\X.TXT"},
        {"", ".TXT"},
        {"name.", "NAME."},
        // Up to 25 typed: cut to 25 after ".TXT" is added, as typed names were.
        {"abcdefghijklmnopqrstuv", "ABCDEFGHIJKLMNOPQRSTUV.TX"},
        {"abcdefghijklmnopqrstuvwxy", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        // Regression: a longer name, a path elsewhere, was cut to 25 without a word.
        {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT"},
        {"/tmp/newcomer/own/survey.txt", "/TMP/NEWCOMER/OWN/SURVEY.TXT"},
        // A path of 25 or fewer is not cut either: cut, ".TXT" would name nothing.
        {"/tmp/Newcomer/own/labels", "/TMP/NEWCOMER/OWN/LABELS.TXT"},
        {"c:\\surveys\\y2027\\labels", "C:\\SURVEYS\\Y2027\\LABELS.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(survey::formDataFileName(c.typed), c.formed) << c.typed;
}

TEST(TitleBlock, TitleWordsAndUnderlineShareTheirColumns) {
    // PX-MENU is one letter shorter than the others. The gap stays at 12 blanks, so PANOPTIX
    // starts in column 20 there and in column 21 for the rest.
    for (std::string module : {"PX-FREQ1", "PX-CROSS", "PX-STATS", "PX-CASES", "PX-ENTRY", "PX-MENU"}) {
        std::string words = survey::titleWords(module);
        EXPECT_EQ(words, module + "            PANOPTIX");
        std::string under = survey::titleUnderline(module);
        // The loop below indexes the underline by the length of the words, so a difference in size
        // has to end the test here.
        ASSERT_EQ(under.size(), words.size()) << module;
        for (std::size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(under[i], words[i] == ' ' ? ' ' : '~') << module << " column " << i + 1;
    }
    EXPECT_EQ(survey::titleWords("PX-FREQ1"), "PX-FREQ1            PANOPTIX");
    EXPECT_EQ(survey::titleUnderline("PX-FREQ1"), "~~~~~~~~            ~~~~~~~~");
}

TEST(TitleBlock, FirstForm) {
    VirtualConsole con;
    survey::writeTitleFirstForm(con, "PX-FREQ1");
    EXPECT_EQ(con.row(1), "PX-FREQ1            PANOPTIX");
    EXPECT_EQ(con.row(2), "~~~~~~~~            ~~~~~~~~");
    EXPECT_EQ(con.row(3), "");
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 4);

    VirtualConsole entry;
    // The last argument counts the line ends after the underline's own: with 2 the cursor lands on
    // row 5, one row lower than the default leaves it.
    survey::writeTitleFirstForm(entry, "PX-ENTRY", 2);
    EXPECT_EQ(entry.whereY(), 5);
}

TEST(TitleBlock, SecondFormNamesTheFileAndEndsTheUnderlineWithABlank) {
    VirtualConsole con;
    survey::NormalColours(con);
    survey::writeTitleSecondForm(con, "PX-CROSS", "SURVEY.TXT");
    EXPECT_EQ(con.row(1), "PX-CROSS            PANOPTIX           File: SURVEY.TXT");
    EXPECT_EQ(con.row(2), "~~~~~~~~            ~~~~~~~~");
    // row() drops trailing blanks, so the blank behind the underline can be told only by its
    // attribute. The underline ends in column 28 (8 + 12 + 8); column 29 has the colours in force
    // and column 30 is untouched.
    EXPECT_EQ(con.attrAt(29, 2), 0x1F);  // the blank was written
    EXPECT_EQ(con.attrAt(30, 2), 0x07);
    EXPECT_EQ(con.whereY(), 3);
}

TEST(TitleBlock, ThirdFormWithWiderGaps) {
    VirtualConsole con;
    survey::writeTitleThirdForm(con, "PX-CASES", "A.TXT");
    // With these gaps PANOPTIX starts in column 31 and "File:" in column 57.
    EXPECT_EQ(con.row(1), "PX-CASES" + std::string(22, ' ') + "PANOPTIX" + std::string(18, ' ') + "File: A.TXT");
    EXPECT_EQ(con.row(2), "~~~~~~~~" + std::string(22, ' ') + "~~~~~~~~");
}

// Makes one entry for each name, in the order given. Equal names side by side form a run, which is
// what ShowVariableList goes by; the text is the same for all because these tests look at names
// only.
survey::LabelsList labelsWithNames(const std::vector<std::string>& names) {
    survey::LabelsList l;
    for (const auto& n : names) l.add({n, "text"});
    return l;
}

TEST(VariableList, SixteenColumnsANameFiveARowThenTwoLineEnds) {
    VirtualConsole con;
    // Runs: A (3 entries), B, a long name cut to 16, C, D, E, F.
    auto labels = labelsWithNames({"A", "A", "A", "B", "ABCDEFGHIJKLMNOPQRS", "C", "C", "D", "E", "F"});
    survey::ShowVariableList(con, labels);
    // Pads a name to its column. The last name of a row goes without, since row() drops trailing
    // blanks, and the long name fills its 16 columns so that C follows it with no blank between.
    auto col16 = [](std::string s) {
        s.resize(16, ' ');
        return s;
    };
    EXPECT_EQ(con.row(1), col16("A") + col16("B") + "ABCDEFGHIJKLMNOP" + col16("C") + "D");
    EXPECT_EQ(con.row(2), col16("E") + "F");
    EXPECT_EQ(con.row(3), "");
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 4);
}

// Five names of 16 columns fill all 80, so the cursor is already on row 2 before the two line ends
// take it to row 4. A list that ends in mid-row 2 also finishes on row 4.
TEST(VariableList, AFullLastRowWrapsBeforeTheTwoLineEnds) {
    VirtualConsole con;
    survey::ShowVariableList(con, labelsWithNames({"V1", "V2", "V3", "V4", "V5"}));
    EXPECT_EQ(con.row(1).substr(64), "V5");
    EXPECT_EQ(con.row(2), "");
    EXPECT_EQ(con.whereY(), 4);  // wrapped to row 2, then two line ends
}

// Only neighbours are compared: the two SEX entries side by side become one name, while AGE comes
// back after another name and is shown again.
TEST(VariableList, ANameInTwoSeparateRunsIsShownTwice) {
    VirtualConsole con;
    survey::ShowVariableList(con, labelsWithNames({"AGE", "SEX", "SEX", "AGE"}));
    EXPECT_EQ(con.row(1), "AGE             SEX             AGE");
}

TEST(VariableList, EmptyListWritesOnlyTheLineEnds) {
    VirtualConsole con;
    // Starting in column 3 shows that the line ends bring the cursor back to column 1; from row 1
    // the two of them lead to row 3.
    con.write("  ");
    survey::ShowVariableList(con, survey::LabelsList{});
    EXPECT_TRUE(con.screen().blank());
    EXPECT_EQ(con.whereX(), 1);
    EXPECT_EQ(con.whereY(), 3);
}

TEST(OpeningTune, TenNotesWithGapsThenTheClosingPause) {
    VirtualConsole con;
    survey::playOpeningTune(con);
    const int hz[10] = {262, 262, 294, 262, 247, 220, 247, 262, 294, 330};
    const int ms[10] = {500, 475, 175, 250, 250, 250, 250, 500, 500, 500};
    std::vector<int> expectedDelays;
    std::vector<int> expectedTones;
    std::vector<long long> expectedTimes;
    long long t = 0;
    // Each note is a tone, its delay, a tone of 0 and a gap of 3 ms. The first sounds at 0 and
    // stops at 500, the second sounds at 503 and stops at 978.
    for (int i = 0; i < 10; ++i) {
        expectedTones.push_back(hz[i]);
        expectedTimes.push_back(t);
        t += ms[i];
        expectedTones.push_back(0);
        expectedTimes.push_back(t);
        t += 3;
        expectedDelays.push_back(ms[i]);
        expectedDelays.push_back(3);
    }
    // The closing pause comes before one more tone of 0, so delays and tones both end up with 21
    // entries, and the last tone event falls at 3780 ms.
    expectedDelays.push_back(100);
    t += 100;
    expectedTones.push_back(0);
    expectedTimes.push_back(t);

    const auto& log = con.log();
    EXPECT_EQ(log.delays, expectedDelays);
    ASSERT_EQ(log.tones.size(), expectedTones.size());
    for (std::size_t i = 0; i < expectedTones.size(); ++i) {
        EXPECT_EQ(log.tones[i].hz, expectedTones[i]) << "event " << i;
        EXPECT_EQ(log.tones[i].atMs, expectedTimes[i]) << "event " << i;
    }
    EXPECT_EQ(log.clockMs, 3780);  // 3650 ms of notes, ten gaps, the pause
    EXPECT_TRUE(con.screen().blank());
}

TEST(OpeningTune, SilencedOnlyByExactlyOffOrOFF) {
    struct Case {
        std::vector<const char*> argv;
        bool silenced;
    };
    // The first argument alone decides, and it must match in full: "on", "off" leaves the tune
    // playing, while "OFF", "x" silences it. A lone program name has no argument to look at.
    const std::vector<Case> cases = {
        {{"menu", "off"}, true},      {{"menu", "OFF"}, true},     {{"menu"}, false},
        {{"menu", "Off"}, false},     {{"menu", "oFF"}, false},    {{"menu", "off "}, false},
        {{"menu", "offx"}, false},    {{"menu", ""}, false},       {{"menu", "on", "off"}, false},
        {{"menu", "OFF", "x"}, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets make an empty argument or a trailing blank visible in a failure message.
        for (const char* a : c.argv) shown += std::string("[") + a + "]";
        EXPECT_EQ(survey::tuneSilenced(static_cast<int>(c.argv.size()), c.argv.data()), c.silenced) << shown;
    }
}

}  // namespace
