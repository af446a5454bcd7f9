// PX-FREQ1's frequency table and bar chart on the virtual console. The
// expected rows are built field by field from the row layouts: each string
// literal below is one field of its fixed width.
#include <gtest/gtest.h>

#include "freq/freq.h"
#include "freq/tests/fixture.h"
#include "platform/terminal/virtual_console.h"

namespace {

using namespace dialogue;
using platform::InputEnded;
using platform::VirtualConsole;
using testing_support::TempDir;

// The two heading rows are right-aligned over the columns of the value rows, so a change to a
// field width in the table has to be made here too.
const std::string kHead1 = "                                                           Valid       Cum";
const std::string kHead2 = "          Value Label      Value   Frequency   Percent    Percent    Percent";
const std::string kRule = blanks(30) + "     -------    -------     -------";
const std::string kSaveQuestion = "Save results in output file  [Y]es [N]o ?";

// The table screen as it reads when the save question is answered N.
std::vector<std::string> tableScreen(const std::vector<std::string>& valueRows, const std::string& missingRow,
                                     const std::string& totalRow, const std::vector<std::string>& bars,
                                     const std::string& caseCounts) {
    // Five rows come before the first value row, which is why the tests further down find value
    // rows from index 5 on.
    std::vector<std::string> page = {kSexHeader, "", kHead1, kHead2, ""};
    page.insert(page.end(), valueRows.begin(), valueRows.end());
    page.push_back(missingRow);
    page.push_back(kRule);
    page.push_back(totalRow);
    page.push_back("");
    page.insert(page.end(), bars.begin(), bars.end());
    page.push_back("");
    page.push_back(caseCounts);
    page.push_back("");  // the ENTER that was awaited
    page.push_back(kSaveQuestion);
    return page;
}

// One analysis of SEX over the given values; the screens of the whole run.
std::vector<std::string> analysePages(const std::vector<std::string>& values, const std::string& missing,
                                      const std::string& script = "") {
    // The directory lives until the end of the function, so both input files are there for the
    // whole run.
    TempDir d;
    writeLabels(d);
    writeValues(d, values);
    // The closing x ends the program once the variable screen is back. Without it the run would
    // stop with InputEnded instead of returning 0.
    VirtualConsole con(kOpen + (script.empty() ? analyseSex(missing) : script) + "x");
    EXPECT_EQ(freq::runFreq(con), 0);
    // A script with keys left over means that a question was asked less often than expected, which
    // the pages alone might not make plain.
    EXPECT_EQ(con.unreadInput(), 0u);
    return con.pages();
}

// One run over SEX: values holds one record per case, missing is the answer typed for the missing
// value, and expected is the complete table page, empty rows included.
struct TableCase {
    std::string what;
    std::vector<std::string> values;
    std::string missing;
    std::vector<std::string> expected;
};

// The percent column divides by all cases and the next one by the valid cases: in the first entry
// value 1 has 2 of 4, 50.0, and 2 of 3, 66.7. Its bar is 25 long, while value 2 with 1 of 4 gets
// 12.5 rounded up to 13. Both percentages in the TOTAL row equal the cumulative percentage of the
// last value row, so they read 200.0 where the missing code lies inside the range and 0.0 where no
// value row exists.
const TableCase kTables[] = {
    {"1 1 2 with 9 missing",
     {"1", "1", "2", "9"},
     "9",
     tableScreen(
         {
             "          " "Male            " "   1" "          2" "       50.0" "        66.7" "       66.7",
             "          " "Female          " "   2" "          1" "       25.0" "        33.3" "      100.0",
         },
         "                 " "            9" "          1" "       25.0" "      MISSING",
         "                    " "      TOTAL" "         4" "      100.0" "        100.0",
         {
             "          " "                Male" "  " + bar(25) + "     2",
             "          " "              Female" "  " + bar(13) + "     1",
         },
         "          Valid Cases" "      3" "    Missing Cases" "     1")},
    {"a value in the range that no case has",
     {"1", "3"},
     "9",
     tableScreen(
         {
             "          " "Male            " "   1" "          1" "       50.0" "        50.0" "       50.0",
             "          " "Female          " "   2" "          0" "        0.0" "         0.0" "       50.0",
             "          " "Age group of res" "   3" "          1" "       50.0" "        50.0" "      100.0",
         },
         "                 " "            9" "          0" "        0.0" "      MISSING",
         "                    " "      TOTAL" "         2" "      100.0" "        100.0",
         {
             "          " "                Male" "  " + bar(25) + "     1",
             "          " "              Female" "  " "     0",
             "          " "Age group of respond" "  " + bar(25) + "     1",
         },
         "          Valid Cases" "      2" "    Missing Cases" "     0")},
    {"missing code inside the range of valid values",
     {"1", "2", "2", "3"},
     "2",
     tableScreen(
         {
             "          " "Male            " "   1" "          1" "       25.0" "        50.0" "       50.0",
             "          " "Female          " "   2" "          2" "       50.0" "       100.0" "      150.0",
             "          " "Age group of res" "   3" "          1" "       25.0" "        50.0" "      200.0",
         },
         "                 " "            2" "          2" "       50.0" "      MISSING",
         "                    " "      TOTAL" "         4" "      200.0" "        200.0",
         {
             "          " "                Male" "  " + bar(13) + "     1",
             "          " "              Female" "  " + bar(25) + "     2",
             "          " "Age group of respond" "  " + bar(13) + "     1",
         },
         "          Valid Cases" "      2" "    Missing Cases" "     2")},
    {"one value held by every case",
     {"1", "1", "1"},
     "9",
     tableScreen(
         {
             "          " "Male            " "   1" "          3" "      100.0" "       100.0" "      100.0",
         },
         "                 " "            9" "          0" "        0.0" "      MISSING",
         "                    " "      TOTAL" "         3" "      100.0" "        100.0",
         {
             "          " "                Male" "  " + bar(25) + "     3",
         },
         "          Valid Cases" "      3" "    Missing Cases" "     0")},
    {"value 0 takes the first value label",
     {"0", "1", "2"},
     "9",
     tableScreen(
         {
             "          " "Male            " "   0" "          1" "       33.3" "        33.3" "       33.3",
             "          " "Female          " "   1" "          1" "       33.3" "        33.3" "       66.7",
             "          " "Age group of res" "   2" "          1" "       33.3" "        33.3" "      100.0",
         },
         "                 " "            9" "          0" "        0.0" "      MISSING",
         "                    " "      TOTAL" "         3" "      100.0" "        100.0",
         {
             "          " "                Male" "  " + bar(17) + "     1",
             "          " "              Female" "  " + bar(17) + "     1",
             "          " "Age group of respond" "  " + bar(17) + "     1",
         },
         "          Valid Cases" "      3" "    Missing Cases" "     0")},
    {"every case missing: no value rows and no bars",
     {"9", "9"},
     "9",
     tableScreen({}, "                 " "            9" "          2" "      100.0" "      MISSING",
                 "                    " "      TOTAL" "         2" "        0.0" "          0.0", {},
                 "          Valid Cases" "      0" "    Missing Cases" "     2")},
    {"negative missing code",
     {"1", "-1", "2"},
     "-1",
     tableScreen(
         {
             "          " "Male            " "   1" "          1" "       33.3" "        50.0" "       50.0",
             "          " "Female          " "   2" "          1" "       33.3" "        50.0" "      100.0",
         },
         "                 " "           -1" "          1" "       33.3" "      MISSING",
         "                    " "      TOTAL" "         3" "      100.0" "        100.0",
         {
             "          " "                Male" "  " + bar(17) + "     1",
             "          " "              Female" "  " + bar(17) + "     1",
         },
         "          Valid Cases" "      2" "    Missing Cases" "     1")},
    {"the highest code, past the last labels entry",
     {"20"},
     "0",
     tableScreen(
         {
             "          " "                " "  20" "          1" "      100.0" "       100.0" "      100.0",
         },
         "                 " "            0" "          0" "        0.0" "      MISSING",
         "                    " "      TOTAL" "         1" "      100.0" "        100.0",
         {
             "          " "                    " "  " + bar(25) + "     1",
         },
         "          Valid Cases" "      1" "    Missing Cases" "     0")},
    {"a bar longer than 42 characters wraps its count",
     {"1", "1", "1", "1", "1", "1", "1", "1", "1", "2"},
     "9",
     tableScreen(
         {
             "          " "Male            " "   1" "          9" "       90.0" "        90.0" "       90.0",
             "          " "Female          " "   2" "          1" "       10.0" "        10.0" "      100.0",
         },
         "                 " "            9" "          0" "        0.0" "      MISSING",
         "                    " "      TOTAL" "        10" "      100.0" "        100.0",
         {
             // 10 + 20 + 2 + 45 columns, then three of the count's six on this row.
             "          " "                Male" "  " + bar(45),
             "  9",
             "          " "              Female" "  " + bar(5) + "     1",
         },
         "          Valid Cases" "     10" "    Missing Cases" "     0")},
};

// Each case compares the whole table page, so a missing empty row or a shifted field fails as
// surely as a wrong number.
TEST(FreqDialogue, TableAndBarChart) {
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.what);
        // ASSERT ends the test on a wrong count, because pages[2] and pages[3] are indexed below
        // without a check.
        auto pages = analysePages(c.values, c.missing);
        // First screen, variable screen with the reading, the table, the variable screen again.
        ASSERT_EQ(pages.size(), 4u);
        EXPECT_EQ(lines(pages[2]), c.expected);
        // The list question on the last page shows that the program went back to choosing a
        // variable after the table.
        EXPECT_EQ(lines(pages[3]).at(7), kListQuestion);
    }
}

// Looks at the live screen instead of the finished transcript, since colours and the cursor
// position can only be read while the table is still displayed.
TEST(FreqDialogue, TableRowsAreInTheNormalColours) {
    TempDir d;
    writeLabels(d);
    writeValues(d, {"1", "1", "2", "9"});
    // The script stops right after the missing value, so the input runs out at the ENTER and the
    // table stays on the screen.
    VirtualConsole con(kOpen + "nsex\n9\n");
    EXPECT_THROW(freq::runFreq(con), InputEnded);  // at the ENTER after the case counts
    // row() counts from 1, unlike the vectors that lines() returns, so the header is row 1 here
    // and index 0 in the other tests.
    EXPECT_EQ(con.row(1), kSexHeader);
    EXPECT_EQ(con.row(15), "          Valid Cases      3    Missing Cases     1");
    // The row is 10 + 11 + 7 + 17 + 6 = 51 columns wide; one blank fills column 52 and the cursor
    // waits at 53.
    EXPECT_EQ(con.whereX(), 53);  // after the count's field and one blank
    EXPECT_EQ(con.whereY(), 15);
    // Every cell is checked, blank ones too, so a colour left over from an earlier screen shows
    // up. ASSERT stops at the first wrong cell instead of reporting up to 2000.
    for (int r = 1; r <= 25; ++r)
        for (int col = 1; col <= 80; ++col) ASSERT_EQ(con.attrAt(col, r), 0x1F) << col << "," << r;
    EXPECT_EQ(con.log().bells, 0);
}

// Values 1 to last, one case each, with nine as the missing code.
std::vector<std::string> oneEach(int last) {
    std::vector<std::string> v;
    // last has to stay below 9, or one of the values would count as missing. All counts are then
    // 1, n equals last, and the distance from min to max is last - 1.
    for (int i = 1; i <= last; ++i) v.push_back(std::to_string(i));
    return v;
}

// The value labels of 1 to 8: SEX's two, then AGE's entries, then none.
const std::string kBarLabels[8] = {"                Male", "              Female", "Age group of respond",
                                   "            Under 30", "            30 to 50", "             Over 50",
                                   "                    ", "                    "};

// The range in the test's name is max - min, here 8 - 1 = 7. The chart then gets a page of its
// own, and the script holds one ENTER more than analyseSex does, to get from the table to the
// chart.
TEST(FreqDialogue, RangeOfSevenPutsTheBarChartOnANewScreen) {
    // 8 values: one case each is 12.5 percent, a bar of 7.
    auto pages = analysePages(oneEach(8), "9", "nsex\n9\n\n\nn");
    // The chart's page makes it five instead of the usual four.
    ASSERT_EQ(pages.size(), 5u);
    auto table = lines(pages[2]);
    // Five heading rows, eight value rows, the missing row, the rule and the total make 16; no
    // chart row may follow them on this page.
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0], kSexHeader);
    EXPECT_EQ(table[5], "          " "Male            " "   1" "          1" "       12.5" "        12.5" "       12.5");
    // The eighth value has no label left, yet its row is complete, and the running sum reaches 8
    // of 8, 100.0.
    EXPECT_EQ(table[12], "          " "                " "   8" "          1" "       12.5" "        12.5" "      100.0");
    EXPECT_EQ(table[15], "                    " "      TOTAL" "         8" "      100.0" "        100.0");
    // The new screen repeats the header row, so the chart can be read without the table.
    std::vector<std::string> chart = {kSexHeader, ""};
    for (const std::string& label : kBarLabels) chart.push_back("          " + label + "  " + bar(7) + "     1");
    chart.insert(chart.end(), {"", "          Valid Cases      8    Missing Cases     0", "", kSaveQuestion});
    EXPECT_EQ(lines(pages[3]), chart);
}

// The other side of the limit: 7 - 1 = 6 keeps table and chart on one page, so the plain script
// with a single ENTER is enough.
TEST(FreqDialogue, RangeOfSixKeepsTheBarChartUnderTheTable) {
    // 7 values: 14.3 percent each, a bar of 8; the screen scrolls, the transcript keeps every row.
    auto pages = analysePages(oneEach(7), "9");
    ASSERT_EQ(pages.size(), 4u);
    auto table = lines(pages[2]);
    // 15 rows down to the total, an empty one, seven bars, an empty one, the case counts, an empty
    // one and the question make 27, two more than the screen has.
    ASSERT_EQ(table.size(), 27u);
    EXPECT_EQ(table[0], kSexHeader);
    EXPECT_EQ(table[14], "                    " "      TOTAL" "         7" "      100.0" "        100.0");
    EXPECT_EQ(table[15], "");
    // Each bar is 50 / 7 = 7.14 rounded up to 8, and the labels are the first seven of those in
    // the test above.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(table[static_cast<std::size_t>(16 + i)],
                  "          " + kBarLabels[i] + "  " + bar(8) + "     1");
    EXPECT_EQ(table[24], "          Valid Cases      7    Missing Cases     0");
    EXPECT_EQ(table[26], kSaveQuestion);
}

// Values the count table has no slot for must stop the analysis before anything is shown. Each
// case is run twice: once up to the message, to look at the screen, and once past it, to see where
// the program goes next.
TEST(FreqDialogue, OutOfRangeValuesGiveTheMessageAndNoTable) {
    struct Case {
        std::string what;
        std::vector<std::string> values;
        std::string missing;
    };
    // 21 is the first code above kMaxCode. A negative value is refused only when it is not the
    // missing code; kTables has the accepted counterpart with -1. The code 99 is refused although
    // it is the missing value itself.
    const Case cases[] = {
        {"missing code 99 held by a case", {"1", "1", "2", "99"}, "99"},
        {"a value above 20", {"1", "21", "2"}, "9"},
        {"a field beyond 16 bits", {"1", "40000"}, "9"},
        {"a negative value that is not the missing code", {"1", "-3", "2"}, "9"},
    };
    // The blanks at both ends belong to the message, because the highlight covers them as well.
    const std::string message = " Number(s) in SEX are out of range.  Choose again .. ";
    const std::string row = shown(blanks(4) + message);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TempDir d;
            writeLabels(d);
            writeValues(d, c.values);
            // The script ends with the missing value, so the message is still on the screen when
            // the input runs out.
            VirtualConsole con(kOpen + "nsex\n" + c.missing + "\n");
            EXPECT_THROW(freq::runFreq(con), InputEnded);  // at the ENTER after the message
            // The message stands on the bottom row, after four blanks in the normal colour.
            EXPECT_EQ(con.row(25), row);
            EXPECT_EQ(con.attrAt(4, 25), 0x1F);
            EXPECT_EQ(con.attrAt(5, 25), 0x74);
            // Four blanks and then the message's length give the last highlighted column, so the
            // trailing blank is checked too.
            EXPECT_EQ(con.attrAt(static_cast<int>(4 + message.size()), 25), 0x74);
            // One bell for one message, however many values are out of range.
            EXPECT_EQ(con.log().bells, 1);
        }
        // The added ENTER acknowledges the message, and the x from analysePages then ends the run
        // at the variable screen.
        auto pages = analysePages(c.values, c.missing, "nsex\n" + c.missing + "\n\n");
        // First screen, the reading with the message, and the variable screen again: there is no
        // table page in between.
        ASSERT_EQ(pages.size(), 3u);
        auto reading = lines(pages[1]);
        EXPECT_EQ(reading.back(), row);
        EXPECT_EQ(reading[reading.size() - 2], "");
        EXPECT_EQ(lines(pages[2]).at(7), kListQuestion);
        // TOTAL appears in every table, even one without valid cases, so its absence from all
        // pages proves that none was begun.
        for (const auto& p : pages) EXPECT_EQ(p.find("TOTAL"), std::string::npos);
    }
}

// Had the counts of SEX been kept, value 1 of AGE would show 3 cases instead of 1, and value 2
// would show 1 instead of 0.
TEST(FreqDialogue, EachAnalysisStartsAfresh) {
    // SEX then AGE from the same file: the second table owes nothing to the first.
    TempDir d;
    writeLabels(d);
    // Each record holds SEX and then AGE, so SEX reads 1, 2, 1 and AGE reads 3, 3, 1.
    d.write("DATA.TXT", "1,3\r\n2,3\r\n1,1\r\n");
    // The missing value of AGE is answered with ENTER alone, which the last check below sees as
    // code 0.
    VirtualConsole con(kOpen + analyseSex("9") + "nage\n\n\nn" + "x");
    EXPECT_EQ(freq::runFreq(con), 0);
    auto pages = con.pages();
    // The first screen, then a variable screen and a table for each of the two analyses, then the
    // variable screen where x is typed.
    ASSERT_EQ(pages.size(), 6u);
    auto first = lines(pages[2]);
    EXPECT_EQ(first.at(5), "          " "Male            " "   1" "          2" "       66.7" "        66.7" "       66.7");
    auto second = lines(pages[4]);
    // Ten blanks and the 28 characters of name and label fill 38 columns; padding to 59 puts
    // "File: " at column 60, as in kSexHeader.
    EXPECT_EQ(second.at(0), blanks(10) + "AGE  Age group of respondent" + blanks(59 - 38) + "File: DATA.TXT");
    EXPECT_EQ(second.at(5), "          " "Under 30        " "   1" "          1" "       33.3" "        33.3" "       33.3");
    // Nobody has value 2, but it lies between 1 and 3 and so keeps its row, with the cumulative
    // percentage unchanged at 33.3.
    EXPECT_EQ(second.at(6), "          " "30 to 50        " "   2" "          0" "        0.0" "         0.0" "       33.3");
    EXPECT_EQ(second.at(7), "          " "Over 50         " "   3" "          2" "       66.7" "        66.7" "      100.0");
    EXPECT_EQ(second.at(8), "                 " "            0" "          0" "        0.0" "      MISSING");
}

TEST(FreqDialogue, TwentyFiveRecordsShowTwentyBeforeTheTable) {
    TempDir d;
    writeLabels(d);
    // Growing to 25 keeps the fifteen 1s and appends ten 2s.
    std::vector<std::string> values(15, "1");
    values.resize(25, "2");
    writeValues(d, values);
    VirtualConsole con(kOpen + analyseSex("9") + "x");
    EXPECT_EQ(freq::runFreq(con), 0);
    auto pages = con.pages();
    ASSERT_EQ(pages.size(), 4u);
    auto reading = lines(pages[1]);
    // The counter on the top row still reads 20 when the table comes, although 25 records were
    // read.
    EXPECT_EQ(reading.at(0), blanks(76) + "20");
    EXPECT_EQ(reading.back(), "Now reading in data .. Wait !");
    auto table = lines(pages[2]);
    EXPECT_EQ(table.at(0), kSexHeader);
    // The total row is looked up by its content, -1 meaning that it was not found, and it must
    // count all 25 cases and not the 20 displayed while reading.
    EXPECT_NE(find(table, blanks(20) + "      TOTAL" + "        25" + "      100.0" + "        100.0"), -1);
}

// 23 of 80 is 28.75 %, which a double holds as 28.749999999999996: the
// table printed 28.7 for it beside 68.8 for 55 of 80.
TEST(FreqDialogue, ExactHalfPercentagesWereRoundedDownThroughFloatingPoint) {
    // resize only appends here: 23 ones, then 55 twos up to 78, then 2 threes up to 80.
    std::vector<std::string> values(23, "1");
    values.resize(78, "2");
    values.resize(80, "3");
    auto pages = analysePages(values, "9");
    ASSERT_EQ(pages.size(), 4u);
    // 23 of 80 is 28.75 and 55 of 80 is 68.75, both exact halves in the last digit that have to
    // round up, to 28.8 and 68.8. The cumulative 78 of 80 is 97.5 without rounding. The bars are
    // 14.375, 34.375 and 1.25 rounded up to 15, 35 and 2.
    const std::vector<std::string> expected = tableScreen(
        {
            "          " "Male            " "   1" "         23" "       28.8" "        28.8" "       28.8",
            "          " "Female          " "   2" "         55" "       68.8" "        68.8" "       97.5",
            "          " "Age group of res" "   3" "          2" "        2.5" "         2.5" "      100.0",
        },
        "                 " "            9" "          0" "        0.0" "      MISSING",
        "                    " "      TOTAL" "        80" "      100.0" "        100.0",
        {
            "          " "                Male" "  " + bar(15) + "    23",
            "          " "              Female" "  " + bar(35) + "    55",
            "          " "Age group of respond" "  " + bar(2) + "     2",
        },
        "          Valid Cases" "     80" "    Missing Cases" "     0");
    EXPECT_EQ(lines(pages[2]), expected);
}

}  // namespace
