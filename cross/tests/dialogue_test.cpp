// Whole analyses through the virtual console, checking the screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cross/cross.h"
#include "platform/terminal/virtual_console.h"
#include "tests/support/testdir.h"

namespace {

using testing_support::TempDir;

// Four variables; the data file's fields follow this order.
constexpr std::string_view kLabels[] = {
    R"("SEX","Sex of respondent")", R"("SEX","Male")",          R"("SEX","Female")",
    R"("VOTE","Intends to vote")",  R"("VOTE","Yes")",          R"("VOTE","No")",
    R"("VOTE","Undecided")",        R"("AGE","Age group")",     R"("AGE","18-34")",
    R"("AGE","35-54")",             R"("AGE","55 and over")",   R"("PARTY","Party supported")",
    R"("PARTY","Conservative")",    R"("PARTY","Labour")",      R"("PARTY","Liberal Democrat")",
    R"("PARTY","Green")",           R"("PARTY","Scot. National")", R"("PARTY","Plaid Cymru")",
    R"("PARTY","Other")",           R"("PARTY","None")",        R"("PARTY","Don't know")",
};

// The fields stand in the order in which data() writes them, and times repeats the whole line. {1,
// 2, 1, 1, 4} is four cases of SEX 1 by VOTE 2, while {1, 0} is one case with VOTE 0 and the
// defaults for the rest.
struct Record {
    int sex = 1, vote = 1, age = 1, party = 1;
    int times = 1;
};

// Call data() or exampleData() before run(): they write the files that the script in run() names.
// The console lives only as long as one call of run(), so the bell count of the latest analysis is
// kept in bells_ for the test to check afterwards.
class CrossDialogue : public ::testing::Test {
protected:
    // Writes both input files. The codes go in as plain numbers without a check against the
    // labels, so a test can use codes that have no label, such as 21 or -2.
    void data(const std::vector<Record>& records) {
        std::string labels;
        for (auto l : kLabels) labels += std::string(l) + "\r\n";
        dir_.write("LABELS.TXT", labels);
        std::string lines;
        for (const Record& r : records)
            for (int i = 0; i < r.times; ++i)
                lines += std::to_string(r.sex) + "," + std::to_string(r.vote) + "," + std::to_string(r.age) + "," +
                         std::to_string(r.party) + "\r\n";
        dir_.write("SURVEY.TXT", lines);
    }

    // One analysis of first by second, then X at the variable screen.
    std::vector<std::string> run(const std::string& first, const std::string& second, const std::string& keys,
                                 const std::string& missing1 = "", const std::string& missing2 = "") {
        // The script answers the prompts in order: data file, labels file, n at the variable list,
        // the two variables, their two missing codes, then the test's own keys. n and x are single
        // keys without ENTER. An empty missing code is a bare ENTER, and code 0 then counts as
        // missing, which exampleData() relies on.
        platform::VirtualConsole con("survey\nlabels\nn" + first + "\n" + second + "\n" + missing1 + "\n" +
                                     missing2 + "\n" + keys + "x");
        EXPECT_EQ(cross::runCross(con), 0);
        // All keys must have been used: a dialogue that ended early or skipped a question would
        // leave some behind even if the screens looked right.
        EXPECT_EQ(con.unreadInput(), 0u);
        bells_ = con.log().bells;
        return con.pages();
    }

    // The worked example: 10 4 6 / 5 9 6 and three cases with a missing code.
    void exampleData() {
        // Gives 43 records: 20 valid cases with SEX 1, 20 with SEX 2, and three in which SEX, VOTE
        // or both are 0. Those three may appear only in the missing count, so the percentages rest
        // on 40.
        data({{1, 1, 1, 1, 10}, {1, 2, 1, 1, 4}, {1, 3, 1, 1, 6}, {2, 1, 1, 1, 5}, {2, 2, 1, 1, 9}, {2, 3, 1, 1, 6},
              {1, 0}, {0, 2}, {0, 0}});
    }

    TempDir dir_;
    int bells_ = 0;
};

// A screen as the transcript gives it: each row ended by a line feed.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Undoes join(). Only text ended by a line feed becomes a row, so the line feed at the end of a
// page adds no empty string: a page of two ended rows gives two strings, not three.
std::vector<std::string> split(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = page.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(page.substr(start, nl - start));
    return lines;
}

// Picks out pages by a text they contain and keeps their order, which the paging and error tests
// depend on. The heading is printed again on each page of a table, so a search for Crosstabulation
// finds them all and the size of the result is the table's page count.
std::vector<std::string> pagesWith(const std::vector<std::string>& pages, std::string_view text) {
    std::vector<std::string> out;
    for (const std::string& p : pages)
        if (p.find(text) != std::string::npos) out.push_back(p);
    return out;
}

// The line between row blocks for three column codes, with six strokes for each code. Page lines
// are compared with it to show where a row block starts and ends.
const std::string kExampleSeparator = "                 ├──────┼──────┼──────┼";

TEST_F(CrossDialogue, WorkedExampleNarrowLayout) {
    // SEX 1 by VOTE 1 expects 20 x 15 / 40 = 7.5 cases, so the 10 counted give 2.5 x 2.5 / 7.5 =
    // 0.83, shown as 0.8. The six cells add up to 3.590, with (2 - 1) x (3 - 1) = 2 degrees of
    // freedom. The smallest expected value is 6.0, hence no cell under 5.
    exampleData();
    // 1 and 5 choose row percentages and chi-square, the zeros fill the other three choices, and
    // the line feed is the ENTER that leaves the finished table. The row's share of all cases, 20
    // / 40 = 50.0%, stands on the first option line only.
    auto pages = run("SEX", "VOTE", "15000\n");
    auto tables = pagesWith(pages, "Crosstabulation");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], join({
                             "        Crosstabulation of SEX      Sex of respondent      File: SURVEY.TXT",
                             "                        By VOTE     Intends to vote",
                             "",
                             "        VOTE    >│Yes    No     Undeci│ ROW",
                             "                 │              ded   │TOTAL",
                             "        SEX      │    1      2      3 │",
                             "                 ├──────┼──────┼──────┼",
                             "           Male 1│   10 │    4 │    6 │   20",
                             "         [Row %] │ 50.0 │ 20.0 │ 30.0 │50.0%",
                             "         [Chis ] │  0.8 │  1.0 │  0.0 │",
                             "                 ├──────┼──────┼──────┼",
                             "         Female 2│    5 │    9 │    6 │   20",
                             "         [Row %] │ 25.0 │ 45.0 │ 30.0 │50.0%",
                             "         [Chis ] │  0.8 │  1.0 │  0.0 │",
                             "                 ├──────┼──────┼──────┼",
                             "        TOTAL        15     13     12     40",
                             "                  37.5%  32.5%  30.0% 100.0%",
                             "",
                             "        Valid cases =   40   Missing =    3",
                             "        Total chi-square     D.F.      Significance       Cells with E.F. < 5",
                             "             3.590             2          0.1661           0 of  6  (  0.0% )",
                         }));
    // The final ENTER leads back to the variable screen.
    EXPECT_NE(pages.back().find("Variable List - [Y]es or [N]o .. [X] to exit"), std::string::npos);
    // A table that prints without an error rings no bell; the refused variables in the last test
    // ring one for each error screen.
    EXPECT_EQ(bells_, 0);
}

TEST_F(CrossDialogue, OptionKeysEchoAndShapeTheRowBlocks) {
    const std::string male = "           Male 1│   10 │    4 │    6 │   20";
    const std::string summary = "             3.590             2          0.1661           0 of  6  (  0.0% )";
    const std::string valid = "        Valid cases =   40   Missing =    3";
    // maleBlock holds the lines from the counts down to the last option of the first row, so its
    // length follows the choices: one line with no options, three with 5 chosen twice. lastLine is
    // the chi-square summary when a 5 is among the choices and the case counts otherwise.
    struct Case {
        const char* what;
        std::string keys;
        std::string echoed;
        std::vector<std::string> maleBlock;  // after the first separator
        std::string lastLine;
    } cases[] = {
        {"other keys count as 0", "2x9\n0", "20000",
         {male, "         [Col %] │ 66.7 │ 30.8 │ 50.0 │50.0%"}, valid},
        {"no share when the first choice is 0", "01000", "01000",
         {male, "         [Row %] │ 50.0 │ 20.0 │ 30.0 │"}, valid},
        {"no options at all", "00000", "00000", {male}, valid},
        {"option 5 twice", "55000", "55000",
         {male, "         [Chis ] │  0.8 │  1.0 │  0.0 │50.0%", "         [Chis ] │  0.8 │  1.0 │  0.0 │"},
         summary},
    };
    const char* prompts[] = {"   First Choice     [Option No]  ", "   Second Choice    [Option No]  ",
                             "   Third Choice     [Option No]  ", "   Fourth Choice    [Option No]  ",
                             "   Fifth Choice     [Option No]  "};
    exampleData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each choice takes one key, so x, 9 and the line feed inside the first case use up three
        // choices and count as 0. The line feed added here is a separate one, the ENTER after the
        // table.
        auto pages = run("SEX", "VOTE", c.keys + "\n");
        auto options = pagesWith(pages, "The data is now entered..");
        ASSERT_EQ(options.size(), 1u);
        std::vector<std::string> expectedOptions = {
            "",
            "The data is now entered..",
            "",
            "In the contingency table, you have a choice of options",
            "as well as the cell counts",
            "",
            "These are   [1]   Row percentages",
            "            [2]   Column percentages",
            "            [3]   Total percentages",
            "            [4]   Expected values",
            "            [5]   Chi-square statistic",
            "",
            "If you want to choose the option, then give the OPTION number",
            "when prompted.  Options will be printed in the order you specify..",
            "Specify 0 if you do NOT want the option ..",
            "",
        };
        // The screen echoes the digit that counts, not the key that was pressed: x appears as 0.
        for (int k = 0; k < 5; ++k) expectedOptions.push_back(prompts[k] + std::string(1, c.echoed[k]));
        EXPECT_EQ(options[0], join(expectedOptions));

        auto tables = pagesWith(pages, "Crosstabulation");
        ASSERT_EQ(tables.size(), 1u);
        auto lines = split(tables[0]);
        // Six heading lines and a separator come first, so the block starts at index 7. This check
        // has to end the test before the iterators below are formed, since on a short page they
        // would run past the end.
        ASSERT_GT(lines.size(), 7 + c.maleBlock.size());
        EXPECT_EQ(lines[6], kExampleSeparator);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 7 + c.maleBlock.size()), c.maleBlock);
        // A separator directly after the expected lines shows that a choice of 0 adds neither a
        // blank line nor an option line.
        EXPECT_EQ(lines[7 + c.maleBlock.size()], kExampleSeparator);
        EXPECT_EQ(lines.back(), c.lastLine);
    }
}

TEST_F(CrossDialogue, WideLayoutAtNineColumnCodes) {
    // Party codes 0..8 (code 0 takes the first label) with -1 as its missing code.
    data({{1, 1, 1, 0, 3}, {1, 1, 1, 1, 2}, {1, 1, 1, 2, 1}, {1, 1, 1, 4, 4}, {1, 1, 1, 5, 1}, {1, 1, 1, 6, 2},
          {1, 1, 1, 7, 5}, {1, 1, 1, 8, 2}, {1, 2, 1, 0, 2}, {1, 2, 1, 1, 3}, {1, 2, 1, 2, 4}, {1, 2, 1, 3, 1},
          {1, 2, 1, 5, 2}, {1, 2, 1, 6, 3}, {1, 2, 1, 7, 1}, {1, 2, 1, 8, 4}, {1, 3, 1, 0, 1}, {1, 3, 1, 3, 1},
          {1, 3, 1, 5, 1}, {1, 3, 1, 7, 2}, {1, 3, 1, 8, 5}, {1, 1, 1, -1, 1}});
    // Typing -1 as the missing code of PARTY makes 0 a valid code and gives nine columns, 0 to 8.
    // An empty answer would make 0 missing and leave eight, which is the narrow layout. The record
    // with PARTY -1 is the one missing case.
    auto pages = run("VOTE", "PARTY", "10000\n", "", "-1");
    auto tables = pagesWith(pages, "Crosstabulation");
    ASSERT_EQ(tables.size(), 1u);
    // The left margin is gone and row labels have less room, so Undecided is cut to seven
    // characters. Column labels run over two lines of six characters: Conservative fills both, and
    // Liberal Democrat stops at "l Demo". A code inside the range that no case of a row has, such
    // as PARTY 3 for Yes, still gets a cell with 0.
    EXPECT_EQ(tables[0],
              join({
                  "Crosstabulation of VOTE     Intends to vote                File: SURVEY.TXT",
                  "                By PARTY    Party supported",
                  "",
                  "PARTY   >│Conser Labour Libera Green  Scot.  Plaid  Other  None   Don't │ ROW",
                  "         │vative        l Demo        Nation Cymru                know  │TOTAL",
                  "VOTE     │    0      1      2      3      4      5      6      7      8 │",
                  "         ├──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼",
                  "    Yes 1│    3 │    2 │    1 │    0 │    4 │    1 │    2 │    5 │    2 │   20",
                  " [Row %] │ 15.0 │ 10.0 │  5.0 │  0.0 │ 20.0 │  5.0 │ 10.0 │ 25.0 │ 10.0 │40.0%",
                  "         ├──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼",
                  "     No 2│    2 │    3 │    4 │    1 │    0 │    2 │    3 │    1 │    4 │   20",
                  " [Row %] │ 10.0 │ 15.0 │ 20.0 │  5.0 │  0.0 │ 10.0 │ 15.0 │  5.0 │ 20.0 │40.0%",
                  "         ├──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼",
                  "Undecid 3│    1 │    0 │    0 │    1 │    0 │    1 │    0 │    2 │    5 │   10",
                  " [Row %] │ 10.0 │  0.0 │  0.0 │ 10.0 │  0.0 │ 10.0 │  0.0 │ 20.0 │ 50.0 │20.0%",
                  "         ├──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼──────┼",
                  "TOTAL         6      5      5      2      4      4      5      8     11     50",
                  "          12.0%  10.0%  10.0%   4.0%   8.0%   8.0%  10.0%  16.0%  22.0% 100.0%",
                  "",
                  "Valid cases =   50   Missing =    1",
              }));
}

// Seven lines a row block: after two rows 2 x 7 + 3 > 16, so the third row
// starts a new page under the heading again; the totals cover all rows.
TEST_F(CrossDialogue, PagingAfterTwoRowBlocksWithAllOptions) {
    // AGE is the row variable here, so each two records with the same third field make one row: 5
    // and 3, 2 and 6, 9 and 7. Both column totals are 16, which makes the expected values half of
    // their row total, 4.0 or 8.0.
    data({{1, 1, 1, 1, 5}, {2, 1, 1, 1, 3}, {1, 1, 2, 1, 2}, {2, 1, 2, 1, 6}, {1, 1, 3, 1, 9}, {2, 1, 3, 1, 7}});
    // The p is the single key taken by the pause between the two pages, with no ENTER of its own;
    // the line feed after it leaves the finished table.
    auto pages = run("AGE", "SEX", "12345p\n");
    auto tables = pagesWith(pages, "Crosstabulation");
    ASSERT_EQ(tables.size(), 2u);
    const std::vector<std::string> heading = {
        "        Crosstabulation of AGE      Age group              File: SURVEY.TXT",
        "                        By SEX      Sex of respondent",
        "",
        "        SEX     >│Male   Female│ ROW",
        "                 │             │TOTAL",
        "        AGE      │    1      2 │",
    };
    // Several values on this page fall exactly on a half and must go up: 5 / 16 is 31.25%, shown
    // as 31.3, and a chi-square part of (5 - 4) x (5 - 4) / 4 = 0.25 is shown as 0.3. Rounding
    // halves to the even digit would print 31.2 and 0.2.
    std::vector<std::string> first = heading;
    for (const char* l : {
             "                 ├──────┼──────┼",
             "          18-34 1│    5 │    3 │    8",
             "         [Row %] │ 62.5 │ 37.5 │25.0%",
             "         [Col %] │ 31.3 │ 18.8 │",
             "         [Tot %] │ 15.6 │  9.4 │",
             "         [Exp  ] │  4.0 │  4.0 │",
             "         [Chis ] │  0.3 │  0.3 │",
             "                 ├──────┼──────┼",
             "          35-54 2│    2 │    6 │    8",
             "         [Row %] │ 25.0 │ 75.0 │25.0%",
             "         [Col %] │ 12.5 │ 37.5 │",
             "         [Tot %] │  6.3 │ 18.8 │",
             "         [Exp  ] │  4.0 │  4.0 │",
             "         [Chis ] │  1.0 │  1.0 │",
             "                 ├──────┼──────┼",
         })
        first.push_back(l);
    // The page ends with the separator under its last row, and the next page prints that line
    // again under its heading, so it belongs in both expected pages.
    EXPECT_EQ(tables[0], join(first));

    // The summary covers both pages: twice 0.25, twice 1.00 and twice 0.125 add up to 2.750. The
    // four cells with an expected value of 4.0, all on the first page, are the 4 of 6 under 5.
    std::vector<std::string> second = heading;
    for (const char* l : {
             "                 ├──────┼──────┼",
             "    55 and over 3│    9 │    7 │   16",
             "         [Row %] │ 56.3 │ 43.8 │50.0%",
             "         [Col %] │ 56.3 │ 43.8 │",
             "         [Tot %] │ 28.1 │ 21.9 │",
             "         [Exp  ] │  8.0 │  8.0 │",
             "         [Chis ] │  0.1 │  0.1 │",
             "                 ├──────┼──────┼",
             "        TOTAL        16     16     32",
             "                  50.0%  50.0% 100.0%",
             "",
             "        Valid cases =   32   Missing =    0",
             "        Total chi-square     D.F.      Significance       Cells with E.F. < 5",
             "             2.750             2          0.2528           4 of  6  ( 66.7% )",
         })
        second.push_back(l);
    EXPECT_EQ(tables[1], join(second));
}

// The page test runs after the last row too: the totals then open a new page.
TEST_F(CrossDialogue, PageBreakAfterTheLastRow) {
    exampleData();
    // All five options make seven lines a row block here too, so two rows are enough to reach the
    // page limit. The blank is the key for the pause, as p is in the test above, and the line feed
    // leaves the totals.
    auto pages = run("SEX", "VOTE", "12345 \n");
    auto tables = pagesWith(pages, "Crosstabulation");
    ASSERT_EQ(tables.size(), 2u);
    const std::vector<std::string> heading = {
        "        Crosstabulation of SEX      Sex of respondent      File: SURVEY.TXT",
        "                        By VOTE     Intends to vote",
        "",
        "        VOTE    >│Yes    No     Undeci│ ROW",
        "                 │              ded   │TOTAL",
        "        SEX      │    1      2      3 │",
    };
    auto first = split(tables[0]);
    // Six heading lines, two row blocks of seven lines and the closing separator make 21. The row
    // blocks are not compared line by line; the page is checked by its length, its heading and its
    // last line.
    ASSERT_EQ(first.size(), 6u + 2 * 7 + 1);
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 6), heading);
    EXPECT_EQ(first.back(), kExampleSeparator);

    // With no row left to print, the second page has the separator directly above the totals and
    // no row block between them.
    std::vector<std::string> second = heading;
    for (const char* l : {
             "                 ├──────┼──────┼──────┼",
             "        TOTAL        15     13     12     40",
             "                  37.5%  32.5%  30.0% 100.0%",
             "",
             "        Valid cases =   40   Missing =    3",
             "        Total chi-square     D.F.      Significance       Cells with E.F. < 5",
             "             3.590             2          0.1661           0 of  6  (  0.0% )",
         })
        second.push_back(l);
    EXPECT_EQ(tables[1], join(second));
}

// Row totals 7 and 13, column totals 3 and 17 of 20 valid cases: E for
// Male by Yes is 7 x 3 / 20 = 1.05 exactly, which (7 / 20) x 3 in floating
// point made 1.0499999999999998 and printed as 1.0 (and 5.95 as 5.9).
TEST_F(CrossDialogue, ExactHalfExpectedValuesWereRoundedDownThroughFloatingPoint) {
    // The four expected values are 1.05, 5.95, 1.95 and 11.05, each exactly halfway between two
    // printable ones, so each must go up: 1.1, 6.0, 2.0 and 11.1. The counts are whole numbers, so
    // 7 x 3 can be formed exactly before anything is divided by 20.
    data({{1, 1, 1, 1, 1}, {1, 2, 1, 1, 6}, {2, 1, 1, 1, 2}, {2, 2, 1, 1, 11}});
    // With 4 before 1 the expected values stand above the row percentages, and the row's share, 7
    // / 20 = 35.0%, moves to their line. No 5 is chosen, so the page ends at the case counts.
    auto pages = run("SEX", "VOTE", "41000\n");
    auto tables = pagesWith(pages, "Crosstabulation");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], join({
                             "        Crosstabulation of SEX      Sex of respondent      File: SURVEY.TXT",
                             "                        By VOTE     Intends to vote",
                             "",
                             "        VOTE    >│Yes    No    │ ROW",
                             "                 │             │TOTAL",
                             "        SEX      │    1      2 │",
                             "                 ├──────┼──────┼",
                             "           Male 1│    1 │    6 │    7",
                             "         [Exp  ] │  1.1 │  6.0 │35.0%",
                             "         [Row %] │ 14.3 │ 85.7 │",
                             "                 ├──────┼──────┼",
                             "         Female 2│    2 │   11 │   13",
                             "         [Exp  ] │  2.0 │ 11.1 │65.0%",
                             "         [Row %] │ 15.4 │ 84.6 │",
                             "                 ├──────┼──────┼",
                             "        TOTAL         3     17     20",
                             "                  15.0%  85.0% 100.0%",
                             "",
                             "        Valid cases =   20   Missing =    0",
                         }));
}

TEST_F(CrossDialogue, OneByOneTable) {
    // One cell holds all seven valid cases. The other two records have code 0 in one of the
    // variables, so they count as missing and bring no row or column 0 into the table.
    data({{1, 2, 1, 1, 7}, {0, 2}, {1, 0}});
    auto pages = run("SEX", "VOTE", "45000\n");
    auto tables = pagesWith(pages, "Crosstabulation");
    ASSERT_EQ(tables.size(), 1u);
    // The only column is code 2, because the columns begin at the lowest valid code and not at 1.
    // The expected value is 7 x 7 / 7 = 7.0, so chi-square is 0; with (1 - 1) x (1 - 1) = 0
    // degrees of freedom the significance still has to print, as 1.0000.
    EXPECT_EQ(tables[0], join({
                             "        Crosstabulation of SEX      Sex of respondent      File: SURVEY.TXT",
                             "                        By VOTE     Intends to vote",
                             "",
                             "        VOTE    >│No    │ ROW",
                             "                 │      │TOTAL",
                             "        SEX      │    2 │",
                             "                 ├──────┼",
                             "           Male 1│    7 │    7",
                             "         [Exp  ] │  7.0 │100.0%",
                             "         [Chis ] │  0.0 │",
                             "                 ├──────┼",
                             "        TOTAL         7      7",
                             "                 100.0% 100.0%",
                             "",
                             "        Valid cases =    7   Missing =    2",
                             "        Total chi-square     D.F.      Significance       Cells with E.F. < 5",
                             "             0.000             0          1.0000           0 of  1  (  0.0% )",
                         }));
}

// Codes above 20 are refused before the options, spans and negative codes
// after them; each refused variable gets its own screen, the row variable
// first, and no table is printed.
TEST_F(CrossDialogue, VariablesThatCannotBeTabulated) {
    // Builds the complete error screen, blank line included. Pages are compared with it in full,
    // so extra text on the screen fails the case as well.
    auto message = [](const std::string& text) {
        return join({"     ERROR !   " + text, "", "    Press ENTER to continue"});
    };
    // options says whether the options screen is due before the refusal, which decides the keys
    // the case needs. errors lists the complete error screens in the order they must appear.
    struct Case {
        const char* what;
        std::vector<Record> records;
        std::string missing2;
        bool options;
        std::vector<std::string> errors;
    };
    // Codes 1 to 10 are too many although only 1, 2, 3 and 10 occur: the distance from lowest to
    // highest counts, not the number of different codes. In the last case both variables have
    // valid codes, but no record has a valid one in both.
    const std::vector<Case> cases = {
        {"row codes 1..10",
         {{1, 1}, {2, 1}, {3, 2}, {10, 2}},
         "",
         true,
         {message("More than nine consecutive values in SEX")}},
        {"21 even as the missing code",
         {{1, 1}, {2, 21}},
         "21",
         false,
         {message("More than nine consecutive values in VOTE")}},
        {"both above 20",
         {{25, 1}, {2, 21}},
         "",
         false,
         {message("More than nine consecutive values in SEX"), message("More than nine consecutive values in VOTE")}},
        {"both spans too wide",
         {{0, 1}, {1, 12}, {11, 2}},
         "-1",
         true,
         {message("More than nine consecutive values in SEX"), message("More than nine consecutive values in VOTE")}},
        {"negative code", {{1, 1}, {-2, 2}}, "", true, {message("Negative values in SEX")}},
        {"no case with both codes", {{1, 0}, {0, 2}, {2, 0}}, "", true, {message("No valid cases in SEX by VOTE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data(c.records);
        // The five digits are typed only where the options screen is due, and each error screen
        // waits for an ENTER of its own. The check for unread input in run() fails the case if a
        // screen too few is shown.
        std::string keys = c.options ? "00000" : "";
        for (std::size_t k = 0; k < c.errors.size(); ++k) keys += "\n";
        auto pages = run("SEX", "VOTE", keys, "", c.missing2);
        EXPECT_EQ(pagesWith(pages, "The data is now entered..").size(), c.options ? 1u : 0u);
        EXPECT_TRUE(pagesWith(pages, "Crosstabulation").empty());
        // Comparing the whole list fixes the number of error screens, their text and their order
        // at once, so a case with two refused variables also fails if the column variable is
        // reported first.
        EXPECT_EQ(pagesWith(pages, "ERROR !"), c.errors);
        EXPECT_EQ(bells_, static_cast<int>(c.errors.size()));
        // A refusal does not end the program: the user is back at the variable list, where the x
        // that run() adds is read.
        EXPECT_NE(pages.back().find("Variable List"), std::string::npos);
    }
}

}  // namespace
