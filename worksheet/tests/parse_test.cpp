// ParseCommandLine as a table, and the file-name rule.
#include <gtest/gtest.h>

#include "worksheet/parse.h"

namespace {

using worksheet::ParseCommandLine;
using worksheet::Worksheet;

// Checks how a command line is split into column numbers, values, a range flag and quoted names,
// and how a file argument is cut out of the rest of the line. Each table row goes through
// ParseCommandLine with one worksheet whose names are set beforehand, because a quoted name is
// resolved against that worksheet. Separate tests cover the ten-entry limits, the mode that
// collects names without looking them up, and the fixed-width name key.
struct Case {
    const char* line;
    std::vector<long long> columns;
    std::vector<double> values;
    bool range;
    bool notFound;
};

TEST(ParseCommandLine, ColumnsValuesRangesAndNames) {
    Worksheet ws;
    ws.nameColumn(1, "height");
    ws.nameColumn(7, "twice");
    // A second column with the same name makes the lookup return both, in column order: 'twice'
    // gives {7, 9}.
    ws.nameColumn(9, "twice");
    const Case cases[] = {
        {"sum C1 C2 4", {1, 2}, {4}, false, false},
        {"sum c1 4 c2", {1, 2}, {4}, false, false},
        {"sum 'height' C2 4", {1, 2}, {4}, false, false},
        {"prin C2-C5", {2, 5}, {}, true, false},
        {"prin c2-c5 c9", {2, 5, 9}, {}, true, false},
        {"add 5 C1 C2", {1, 2}, {5}, false, false},
        {"add C1 C2 5", {1, 2}, {5}, false, false},
        {"sum C1,C2", {1}, {}, false, false},            // tokens end only at blanks
        {"sum C12x C3", {12, 3}, {}, false, false},       // digits after C, the rest skipped
        {"sum C1-5", {1}, {}, false, false},              // "-" not followed by C: no range
        {"sum 'nobody' C3", {3}, {}, false, true},
        {"sum 'HEIGHT'", {}, {}, false, true},            // names compare case-sensitively
        {"sum 'twice'", {7, 9}, {}, false, false},        // every matching column
        {"sum -2.5 .5 1e2 7x -", {}, {-2.5, 0.5, 100, 7, 0}, false, false},
        {"sum abc x", {}, {}, false, false},
        {"desc", {}, {}, false, false},
        {"describe C1", {1}, {}, false, false},           // letters after the fourth are skipped
        {"sum C99", {99}, {}, false, false},              // taken as written
    };
    for (const Case& c : cases) {
        auto p = ParseCommandLine(c.line, ws);
        EXPECT_EQ(p.columns, c.columns) << c.line;
        EXPECT_EQ(p.values, c.values) << c.line;
        EXPECT_EQ(p.range, c.range) << c.line;
        EXPECT_EQ(p.nameNotFound, c.notFound) << c.line;
    }
}

TEST(ParseCommandLine, WordArgumentTextAndLimits) {
    Worksheet ws;
    auto p = ParseCommandLine("retrieve a:test", ws);
    EXPECT_EQ(p.word, "retr");
    // The word keeps four letters, so the argument starts with what is left of "retrieve", and two
    // blanks are added at the end.
    EXPECT_EQ(p.argumentText, "ieve a:test  ");
    auto longLine = ParseCommandLine("save " + std::string(40, 'x'), ws);
    EXPECT_EQ(longLine.argumentText.size(), 30u);

    auto many = ParseCommandLine("prin C1 C2 C3 C4 C5 C6 C7 C8 C9 C10 C11 C12 1 2 3 4 5 6 7 8 9 10 11", ws);
    EXPECT_EQ(many.columns.size(), 10u);
    // The lists stop at ten entries but the written counts go on, which lets a caller notice that
    // two columns were dropped.
    EXPECT_EQ(many.columnsWritten, 12);
    EXPECT_EQ(many.values.size(), 10u);
    EXPECT_EQ(many.valuesWritten, 11);
    EXPECT_EQ(many.value(10), 0);  // unset entries are 0
}

TEST(ParseCommandLine, NamesForTheNameCommandAreCollectedNotLookedUp) {
    Worksheet ws;
    auto p = ParseCommandLine("name C1 'abc' C2 'a b c d e f' C3 'abc", ws, true);
    EXPECT_FALSE(p.nameNotFound);
    ASSERT_EQ(p.names.size(), 3u);
    EXPECT_EQ(p.names[0].text, "abc");
    // One column was read before 'abc', which ties the name to C1.
    EXPECT_EQ(p.names[0].columnsBefore, 1);
    EXPECT_EQ(p.names[1].text, "a b c d e f");
    EXPECT_EQ(p.names[2].text, "");  // no closing quote: an empty name
    EXPECT_EQ(p.columns, (std::vector<long long>{1, 2, 3}));
}

TEST(NameKey, QuoteTextCutToEightQuoteBlanksToTen) {
    EXPECT_EQ(Worksheet::nameKeyFor("abc"), "'abc'     ");
    EXPECT_EQ(Worksheet::nameKeyFor("abcdefghij"), "'abcdefgh'");
}

TEST(TakeFileArgument, DropsTheRestOfTheWordAndCutsTheName) {
    const std::pair<const char*, const char*> cases[] = {
        {"ieve a:test  ", "a:test"},
        {" myfile  ", "myfile"},
        {"  ", ""},
        {"", ""},
        {" averyveryverylongname ", "averyveryver"},      // 12 characters
        {" b:averyveryverylongname ", "b:averyveryver"},  // 14 with a drive
        {" one two", "one"},
    };
    // Text up to the first blank belongs to the command word and is skipped. A drive such as "b:"
    // comes on top of the 12 characters.
    for (auto [arg, name] : cases) EXPECT_EQ(worksheet::TakeFileArgument(arg), name) << arg;
}

}  // namespace
