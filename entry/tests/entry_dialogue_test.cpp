// The menu and the name grid of PX-ENTRY on the virtual console.
#include <gtest/gtest.h>

#include "entry/tests/fixture.h"
#include "survey/conventions.h"

namespace {

using namespace entry_test;
using dialogue::blanks;
using entry::Entry;
using entry::Position;

TEST(EntryMenu, ScreenAndAChoiceAskedAgain) {
    EntryConsole con("q9x");
    EXPECT_EQ(entry::runEntry(con), 0);
    EXPECT_EQ(con.unreadInput(), 0u);
    const std::vector<std::string> expected = {
        "", kTitle, kTildes, "", "",
        "   MENU", "   ~~~~", "",
        "   [1]   Enter Variable Names", "",
        "   [2]   Enter Variable Labels", "",
        "   [3]   Enter numerical data", "",
        "   [X]   To EXIT", "", "",
        // The line is ended and the question written again after each key refused.
        "   Choice ?", "   Choice ?", "   Choice ?",
    };
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(con.row(static_cast<int>(r) + 1), expected[r]) << r + 1;
    EXPECT_EQ(con.attrAt(4, 9), kWhiteOnBlue);
    EXPECT_EQ(con.attrAt(80, 25), kWhiteOnBlue);
}

TEST(EntryGrid, BoxAndCellPositions) {
    struct Case {
        int i;
        Position box, cell;
    } cases[] = {
        {1, {5, 4}, {1, 2}},   {2, {21, 4}, {17, 2}}, {5, {69, 4}, {65, 2}},
        {6, {5, 5}, {1, 3}},   {7, {21, 5}, {17, 3}}, {50, {69, 13}, {65, 11}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(entry::nameBoxPosition(c.i), c.box) << c.i;
        EXPECT_EQ(entry::recordCellPosition(c.i), c.cell) << c.i;
    }
}

TEST(EntryGrid, SevenVariablesOnTwoRows) {
    EntryConsole con("1" + namesScript({"a", "b", "c", "d", "e", "f", "g"}) + "x");
    Entry e(con);
    EXPECT_EQ(e.run(), 0);
    // The grid as the choice left it (the menu then cleared it).
    std::vector<std::string> rows;
    for (const auto& p : con.pages())
        if (p.find("Number of variables") != std::string::npos) rows = dialogue::lines(p);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Enter variable names [ max 10 characters ].  You may modify entries later");
    EXPECT_EQ(rows[1], "Number of variables ? 7");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], "  1 A" + blanks(11) + "  2 B" + blanks(11) + "  3 C" + blanks(11) + "  4 D" + blanks(11) +
                           "  5 E");
    EXPECT_EQ(rows[4], "  6 F" + blanks(11) + "  7 G");
    EXPECT_EQ(e.state().variables(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));
}

TEST(EntryGrid, ColoursOfTheGrid) {
    // Stopped by the end of input at the modify question, so the grid stays.
    EntryConsole con("2\nab\nc\n");
    Entry e(con);
    survey::NormalColours(con);
    EXPECT_THROW(e.enterNames(), platform::InputEnded);
    EXPECT_EQ(con.attrAt(3, 4), kWhiteOnBlue);  // the first number, in the normal colours
    EXPECT_EQ(con.attrAt(19, 4), kGreyOnBlue);  // the others after a box
    EXPECT_EQ(con.attrAt(5, 4), kBlackOnGrey);  // the name in the input colours
    EXPECT_EQ(con.attrAt(6, 4), kBlackOnGrey);
    EXPECT_EQ(con.attrAt(7, 4), kLightRedOnGrey);  // the rest of the box
    EXPECT_EQ(con.attrAt(14, 4), kLightRedOnGrey);
    EXPECT_EQ(con.attrAt(15, 4), kWhiteOnBlue);  // the blanks that wiped the echo
    EXPECT_EQ(con.row(24), "Data Entry Complete    Modify any entries [Y]es [N]o ?");
    EXPECT_EQ(con.log().bells, 1);
}

// Regression: F1 at the count and the name cells said only that a line was
// wanted, not what to type.
TEST(EntryNames, HelpKeyTellsWhatTheCountAndEachNameTake) {
    platform::VirtualConsole con(platform::typedText("2\nage\nsex\nn"));
    std::vector<std::string> help;
    dialogue::recordHelp(con, help);
    Entry e(con);
    e.enterNames();
    ASSERT_GE(help.size(), 9u);
    const struct {
        std::size_t wait;
        const char* says;
    } cases[] = {{0, "a whole number from 1 to 50"}, {2, "The name of variable 1: up to 10 letters, digits or _"},
                 {6, "The name of variable 2"}};
    for (const auto& c : cases) EXPECT_NE(help[c.wait].find(c.says), std::string::npos) << help[c.wait];
}

TEST(EntryNames, RulesAtEntry) {
    struct Case {
        std::string typed;
        std::string stored;  // empty: refused as illegal, then OK typed
    } cases[] = {
        {"age_1", "AGE_1"}, {"respondent_id", "RESPONDENT"}, {"2ND", "2ND"}, {"Q1_", "Q1_"},
        {"A B", ""},        {"A-B", ""},                     {"SEX?", ""},   {"n\xe9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EntryConsole con("1\n" + c.typed + (c.stored.empty() ? "\nok\nn" : "\nn"));
        Entry e(con);
        e.enterNames();
        EXPECT_EQ(con.unreadInput(), 0u);
        if (!c.stored.empty()) {
            EXPECT_EQ(e.state().names[0], c.stored);
            EXPECT_EQ(con.delays(), 0u);
            continue;
        }
        EXPECT_EQ(e.state().names[0], "OK");
        ASSERT_EQ(con.delays(), 1u);
        EXPECT_EQ(con.log().delays[0], 2000);
        // For the first variable too, at column 40 of row 3, in the input colours.
        EXPECT_EQ(con.rowAtDelay(0, 3), blanks(39) + "Illegal Variable Name");
        EXPECT_EQ(con.attrAtDelay(0, 40, 3), kBlackOnGrey);
        EXPECT_EQ(con.row(3), "");
        EXPECT_EQ(con.attrAt(40, 3), kWhiteOnBlue);
        EXPECT_EQ(con.log().bells, 2);  // the message and the modify question
    }
}

TEST(EntryNames, EmptyAndDuplicateAtEntryAskTheSameVariableAgain) {
    EntryConsole con("3\nsex\n\nage\nsex\nvote\nn");
    Entry e(con);
    e.enterNames();
    EXPECT_EQ(con.unreadInput(), 0u);
    EXPECT_EQ(e.state().variables(), (std::vector<std::string>{"SEX", "AGE", "VOTE"}));
    // The empty name gives no message; the duplicate one.
    ASSERT_EQ(con.delays(), 1u);
    EXPECT_EQ(con.rowAtDelay(0, 3), blanks(39) + "Variable name already in use");
    EXPECT_EQ(at(con.rowAtDelay(0, 4), 37, 3), "SEX");  // the name stays shown meanwhile
    EXPECT_EQ(con.row(3), "");
    EXPECT_EQ(con.row(4), "  1 SEX           2 AGE           3 VOTE");
}

TEST(EntryNames, ModifyLoop) {
    const std::string script =
        "4\na\nb\nc\nd\n"
        "y2\nb\n"    // its own name: accepted
        "y2\nd\n"    // the name of variable 4: refused, B stays
        "y2\nx y\n"  // illegal: B stays
        "y2\n\n"     // empty: refused as illegal
        "yx\n9\n0\n2\nnew_name\n"  // not a number asked again silently; out of range with a message
        "n";
    EntryConsole con(script);
    Entry e(con);
    e.enterNames();
    EXPECT_EQ(con.unreadInput(), 0u);
    EXPECT_EQ(e.state().variables(), (std::vector<std::string>{"A", "NEW_NAME", "C", "D"}));
    const std::vector<std::string> messages = {"Variable name already in use", "Illegal Variable Name",
                                               "Illegal Variable Name", "Variable Number must be 1 to 4",
                                               "Variable Number must be 1 to 4"};
    ASSERT_EQ(con.delays(), messages.size());
    for (std::size_t k = 0; k < messages.size(); ++k)
        EXPECT_EQ(con.rowAtDelay(k, 3), blanks(39) + messages[k]) << k;
    // After the duplicate the grid is as it was; after the illegal name the
    // box shows the name kept.
    EXPECT_EQ(at(con.rowAtDelay(0, 4), 21, 10), "B" + blanks(9));
    EXPECT_EQ(con.row(4), "  1 A             2 NEW_NAME      3 C             4 D");
    EXPECT_EQ(con.row(24), "Data Entry Complete    Modify any entries [Y]es [N]o ?");
}

TEST(EntryNames, NumberOfVariablesOutsideOneToFiftyIsAskedAgain) {
    std::string script = "0\n51\nmany\n\n50\n";
    for (int i = 1; i <= 50; ++i) script += "v" + std::to_string(i) + "\n";
    EntryConsole con50(script + "n");
    Entry e(con50);
    e.enterNames();
    EXPECT_EQ(con50.unreadInput(), 0u);
    EXPECT_EQ(e.state().n, 50);
    EXPECT_EQ(e.state().names[49], "V50");
    ASSERT_EQ(con50.delays(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(con50.rowAtDelay(k, 3), blanks(39) + "Give a number from 1 to 50");
    // The question stays on its row.
    EXPECT_EQ(con50.rowAtDelay(3, 2), "Number of variables ?");
    EXPECT_EQ(at(con50.row(13), 69, 3), "V50");
}

TEST(EntryNames, ChoosingOneAgainStartsAFreshEntry) {
    EntryConsole con("1" + namesScript({"a", "b", "c"}) + "1" + namesScript({"x"}) + "x");
    Entry e(con);
    e.run();
    EXPECT_EQ(e.state().variables(), std::vector<std::string>{"X"});
    EXPECT_EQ(e.state().names[1], "B");  // kept beyond n, unused
}

}  // namespace
