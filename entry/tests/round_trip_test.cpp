// A survey made in PX-ENTRY is analysed straight away: PX-FREQ1 counts it,
// PX-CROSS cross-tabulates it, and PX-ENTRY itself retrieves its names.
#include <gtest/gtest.h>

#include "cross/cross.h"
#include "entry/tests/fixture.h"
#include "freq/freq.h"

namespace {

using namespace entry_test;
using dialogue::blanks;
using testing_support::TempDir;

// Compares whole rows, not parts of them, so a figure that moves by one column fails the test as a
// wrong figure does.
bool hasRow(const std::vector<std::string>& pages, const std::string& row) {
    for (const auto& p : pages)
        for (const auto& r : dialogue::lines(p))
            if (r == row) return true;
    return false;
}

TEST(EntryRoundTrip, SurveyMadeHereIsReadByTheModules) {
    TempDir d;
    // SEX and VOTE for six respondents; the sixth has SEX 9, the missing code.
    const std::vector<std::pair<int, int>> records = {{1, 1}, {1, 2}, {2, 2}, {1, 1}, {2, 1}, {9, 1}};
    // The names are typed in small letters, but the modules and the retrieved variable list show
    // them as SEX and VOTE.
    std::string script = "1" "2\nsex\nvote\n" "n";
    script += "2" "\n" "Sex of respondent\n2\nMale\nFemale\n" "Intends to vote\n2\nYes\nNo\n" "labels.txt\n\n";
    script += "3";
    // Each respondent is two values and a y at the check; a further y asks for the next record,
    // and n after the sixth ends the pass.
    for (std::size_t i = 0; i < records.size(); ++i)
        script += std::to_string(records[i].first) + "\n" + std::to_string(records[i].second) + "\ny" +
                  (i + 1 < records.size() ? "y" : "n");
    script += "data.txt\n\n" "x";
    {
        EntryConsole con(script);
        EXPECT_EQ(entry::runEntry(con), 0);
        EXPECT_EQ(con.unreadInput(), 0u);
    }
    EXPECT_EQ(d.read("data.txt"), "1,1\r\n1,2\r\n2,2\r\n1,1\r\n2,1\r\n9,1\r\n");

    {
        // The 9 is given as the missing code. Only the values 1 and 2 are then left, few enough
        // for table and bars to share a screen, so a single ENTER passes the results and n
        // declines saving.
        platform::VirtualConsole con("data\nlabels\n" "nsex\n9\n\nn" "x");
        EXPECT_EQ(freq::runFreq(con), 0);
        EXPECT_EQ(con.unreadInput(), 0u);
        const auto pages = con.pages();
        // Male 3 of 6 (60 % of the 5 valid), Female 2, one missing.
        EXPECT_TRUE(hasRow(pages, "          SEX  Sex of respondent" + blanks(27) + "File: DATA.TXT"));
        EXPECT_TRUE(hasRow(pages, "          " "Male            " "   1" "          3" "       50.0" "        60.0"
                                  "       60.0"));
        // 2 of all 6 is 33.3 %, 2 of the 5 valid is 40.0 %, and the cumulative figure adds Male's
        // 60.0.
        EXPECT_TRUE(hasRow(pages, "          " "Female          " "   2" "          2" "       33.3" "        40.0"
                                  "      100.0"));
        EXPECT_TRUE(hasRow(pages, "                 " "            9" "          1" "       16.7" "      MISSING"));
        EXPECT_TRUE(hasRow(pages, "          Valid Cases" "      5" "    Missing Cases" "     1"));
    }
    {
        platform::VirtualConsole con("data\nlabels\nn" "sex\nvote\n9\n\n" "00000\n" "x");
        EXPECT_EQ(cross::runCross(con), 0);
        EXPECT_EQ(con.unreadInput(), 0u);
        const auto pages = con.pages();
        EXPECT_TRUE(hasRow(pages, "        VOTE    >│Yes    No    │ ROW"));
        EXPECT_TRUE(hasRow(pages, "           Male 1│    2 │    1 │    3"));
        EXPECT_TRUE(hasRow(pages, "         Female 2│    1 │    1 │    2"));
        // The respondent with SEX 9 answered Yes to VOTE but is left out of the column totals too:
        // Yes is 3, not 4.
        EXPECT_TRUE(hasRow(pages, "        TOTAL         3      2      5"));
        EXPECT_TRUE(hasRow(pages, "        Valid cases =    5   Missing =    1"));
    }
    {
        // The labels file gives PX-ENTRY back the same variables.
        EntryConsole con("labels\n\n");
        // A new Entry starts without variables, so the two names can only have come from the file.
        // Each has three entries there, one variable label and two value labels.
        entry::Entry e(con);
        ASSERT_TRUE(e.RetrieveLabelsFile());
        EXPECT_EQ(e.state().variables(), (std::vector<std::string>{"SEX", "VOTE"}));
    }
}

}  // namespace
