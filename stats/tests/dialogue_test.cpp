// Whole analyses of PX-STATS on the virtual console. Expected rows are built
// from the layouts' texts and the figures worked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/virtual_console.h"
#include "stats/stats.h"
#include "tests/support/dialogue.h"
#include "tests/support/testdir.h"

namespace {

using dialogue::blanks;
using dialogue::lines;
using platform::VirtualConsole;
using testing_support::TempDir;

const std::string I = blanks(10);
std::string col(const std::string& figure, std::size_t width) { return blanks(width - figure.size()) + figure; }

// The five pairs of the worked example: HEIGHT 1..5, WEIGHT 2 4 5 4 5.
struct Survey {
    TempDir dir;
    explicit Survey(const std::vector<std::string>& records = {"1,2", "2,4", "3,5", "4,4", "5,5"}) {
        dir.writeLines("LABELS.TXT", {R"("HEIGHT","Height in cm")", R"("WEIGHT","Weight in kg")"});
        std::string s;
        for (const auto& r : records) s += r + "\r\n";
        dir.write("DATA.TXT", s);
    }
};

// The screens of a run: files, then the script, then X to leave.
std::vector<std::string> run(const std::string& script, int* bells = nullptr) {
    VirtualConsole con("data\nlabels\n" + script + "x");
    EXPECT_EQ(stats::runStats(con), 0);
    EXPECT_EQ(con.unreadInput(), 0u);
    if (bells) *bells = con.log().bells;
    return con.pages();
}

// The page holding a row that starts with text, or an empty page.
std::vector<std::string> pageWith(const std::vector<std::string>& pages, const std::string& text) {
    for (const auto& p : pages) {
        auto rows = lines(p);
        for (const auto& r : rows)
            if (r.rfind(text, 0) == 0) return rows;
    }
    ADD_FAILURE() << "no page with " << text;
    return {};
}

// Variable screen: no list, both variables, no missing codes.
const std::string kChoose = "nheight\nweight\n\n\n";

TEST(StatsDialogue, TwoVariablesThroughEveryStep) {
    Survey s;
    const std::string group = "y1\n3\nLOW\n4\n5\nHIGH\n\n";
    const std::string hist = "y1\n5\n5\n\n2\n5\n4\n\n";
    const auto pages = run(kChoose + "\n\n" + group + hist + "y\n");

    const auto one = pageWith(pages, "          Measures of Central Tendency");
    ASSERT_GE(one.size(), 25u);
    EXPECT_EQ(one[0], "          File: DATA.TXT" + blanks(25) + "HEIGHT         WEIGHT");
    EXPECT_EQ(one[4], I + "Mean                " + col("3.000", 26) + col("4.000", 13));
    EXPECT_EQ(one[24], I + "Kurtosis            " + col("-1.912", 26) + col("-1.400", 13));

    const auto two = pageWith(pages, "          Numbers of Cases");
    ASSERT_GE(two.size(), 24u);
    EXPECT_EQ(two[10], I + "\u03A3x, \u03A3y" + blanks(16) + col("15", 24) + col("20", 13));
    EXPECT_EQ(two[20], I + "Correlation                 r =" + col("0.7746", 9) + "  t = " + col("2.121", 8) +
                           "    p = 0.1240");
    EXPECT_EQ(two[23], I + "T-Test (difference in means)  t = " + col("1.118", 7) + "  D.F. =" + col("7.53", 7) +
                           "  p = 0.2960");

    const auto question = pageWith(pages, "Perform a t-test of the variables");
    const auto asked = pageWith(pages, "It is necessary to divide the variable HEIGHT");
    EXPECT_NE(std::find(asked.begin(), asked.end(), "The Minimum of HEIGHT is      1.000"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "Minimum of Group 2   4"), asked.end());

    // Group 1: WEIGHT 2 4 5; group 2: 4 5. Welch's t 0.822 on 2.89 -> 3 df.
    const auto table = pageWith(pages, I + "Twosample test of HEIGHT by WEIGHT");
    ASSERT_GE(table.size(), 10u);
    EXPECT_EQ(table[0], I + "Twosample test of HEIGHT by WEIGHT" + blanks(59 - 44) + "File: DATA.TXT");
    EXPECT_EQ(table[3], I + "HEIGHT         " + "             N      MEAN     STDEV   SE MEAN");
    EXPECT_EQ(table[5], I + "Group 1     LOW         " + col("3", 5) + col("3.667", 10) + col("1.528", 10) +
                            col("0.882", 10));
    EXPECT_EQ(table[6], I + "Group 2     HIGH        " + col("2", 5) + col("4.500", 10) + col("0.707", 10) +
                            col("0.500", 10));
    EXPECT_EQ(table[9], I + "T-Test (difference in means)  t = " + col("0.822", 7) + "  D.F. =" + col("2.89", 7) +
                            "  p = 0.4713");

    // Classes of width 1 show their lower bound alone.
    const auto hx = pageWith(pages, I + "Histogram of HEIGHT");
    EXPECT_EQ(hx[0], I + "Histogram of HEIGHT     Height in cm              File: DATA.TXT");
    EXPECT_EQ(hx[4], I + "    5.0" + blanks(8) + col("1", 5) + "    " + " 20.0%   *");
    EXPECT_EQ(hx[8], I + "    1.0" + blanks(8) + col("1", 5) + "    " + " 20.0%   *");
    const auto hy = pageWith(pages, I + "Histogram of WEIGHT");
    EXPECT_EQ(hy[0], I + "Histogram of WEIGHT   Weight in kg              File: DATA.TXT");
    EXPECT_EQ(hy[4], I + "    5.0" + blanks(8) + col("2", 5) + "    " + " 40.0%   **");
    EXPECT_EQ(hy[6], I + "    3.0" + blanks(8) + col("0", 5) + "    " + "  0.0%");
    EXPECT_EQ(hy[9], I + "   Total    " + col("5", 8) + "    100.0%");
    EXPECT_EQ(hy[10], I + "   Missing Cases   0");

    // The scattergram, cell by cell: HEIGHT up (factor 18/5), WEIGHT across
    // (63/4), so the pairs land on (12,21) (43,18) (59,14) (43,11) (59,7).
    std::vector<std::string> want(25, std::string(80, ' '));
    auto put = [&](int c, int l, const std::string& t) { want[static_cast<std::size_t>(l - 1)].replace(static_cast<std::size_t>(c - 1), t.size(), t); };
    put(1, 1, "Plot of   HEIGHT against WEIGHT");
    put(45, 1, "r= 0.7746");
    put(60, 1, "File: DATA.TXT");
    put(1, 4, "    5.0");
    put(1, 21, "    1.0");
    put(1, 12, "HEIGHT");
    for (int l = 4; l <= 21; ++l) put(10, l, "|"), put(76, l, "|");
    put(10, 3, "+" + std::string(65, '-') + "+");
    put(10, 22, "+" + std::string(65, '-') + "+");
    put(10, 23, "    2.0");
    put(30, 23, "WEIGHT   Weight in kg");
    put(68, 23, "    5.0");
    for (auto [c, l] : std::vector<std::pair<int, int>>{{12, 21}, {43, 18}, {59, 14}, {43, 11}, {59, 7}}) put(c, l, "*");
    auto plot = pageWith(pages, "Plot of   HEIGHT against WEIGHT");
    ASSERT_GE(plot.size(), 23u);
    for (std::size_t l = 0; l < 23; ++l) {
        std::string got = plot[l];
        // Box characters as plain marks, so the row compares as ASCII.
        for (auto [from, to] : std::vector<std::pair<std::string, char>>{
                 {"\u2502", '|'}, {"\u2500", '-'}, {"\u250C", '+'}, {"\u2510", '+'}, {"\u2514", '+'}, {"\u2518", '+'}}) {
            for (std::size_t p; (p = got.find(from)) != std::string::npos;) got.replace(p, from.size(), 1, to);
        }
        EXPECT_EQ(got, dialogue::shown(want[l])) << "line " << l + 1;
    }
    // Back to the variable screen, where X ends the run.
    EXPECT_NE(lines(pages.back())[1].find("PX-STATS"), std::string::npos);
    (void)question;
}

TEST(StatsDialogue, ConstantVariableReplacesTheReport) {
    Survey s({"5,1", "5,2", "9,3", "5,3"});
    int bells = 0;
    // Missing 9 for HEIGHT: every other value is 5. ENTER, then no optional step.
    const auto pages = run("nheight\nweight\n9\n\n\nnnn", &bells);
    const auto msg = pageWith(pages, "All values in HEIGHT");
    ASSERT_GE(msg.size(), 3u);
    EXPECT_EQ(msg[0], "All values in HEIGHT are identical!   i.e. they are equal to    5.0");
    EXPECT_EQ(msg[1], "");
    EXPECT_EQ(msg[2], "Press ENTER to choose again ..");
    EXPECT_EQ(bells, 1);
    for (const auto& p : pages) EXPECT_EQ(p.find("Measures of Central Tendency"), std::string::npos);
    // The optional steps are still offered.
    pageWith(pages, "Perform a t-test of the variables");
}

// A variable with no value but its missing-value code has nothing to divide
// by, and one of values beyond 10^154 has squares beyond a real.
TEST(StatsDialogue, UnusableVariablesGetAMessage) {
    struct Case {
        std::vector<std::string> records;
        std::string message;
    };
    const Case cases[] = {
        {{"0,1", "0,2", "0,3"}, "No value of HEIGHT differs from its missing-value code!"},
        {{"1,1e200", "2,-1e200", "3,5"}, "Values in WEIGHT are too large to analyse!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Survey s(c.records);
        const auto pages = run("nheight\nweight\n\n\n\nnnn");
        const auto msg = pageWith(pages, c.message);
        ASSERT_GE(msg.size(), 3u);
        EXPECT_EQ(msg[0], c.message);
        EXPECT_EQ(msg[2], "Press ENTER to choose again ..");
        for (const auto& p : pages) EXPECT_EQ(p.find("Measures of Central Tendency"), std::string::npos);
    }
}

TEST(StatsDialogue, TimeEstimateAboveTwoHundredFiftyCases) {
    for (int n : {250, 251}) {
        SCOPED_TRACE(n);
        std::vector<std::string> records;
        for (int i = 0; i < n; ++i) records.push_back(std::to_string(i % 7) + "," + std::to_string(i % 5));
        Survey s(records);
        const auto pages = run("nheight\n\n\n\n\nn");
        const std::string estimate = "Now performing calculations .. Wait !  approx  1.3 seconds";
        bool shown = false;
        for (const auto& p : pages) shown = shown || p.find(estimate) != std::string::npos;
        EXPECT_EQ(shown, n == 251);
    }
}

TEST(StatsDialogue, OneVariableAsksNoTwoVariableQuestions) {
    Survey s;
    const auto pages = run("nheight\n\n\n\n\nn");
    const auto two = pageWith(pages, "          Numbers of Cases");
    EXPECT_EQ(two[0], "          File: DATA.TXT" + blanks(25) + "HEIGHT");
    EXPECT_EQ(two[4], I + "N                   " + col("5", 26));
    EXPECT_EQ(two[9], I + "\u03A3x" + blanks(20) + col("15", 24));
    EXPECT_EQ(two[10], I + "\u03A3x\u00B2" + blanks(20) + col("55", 23));
    for (const auto& p : pages) {
        EXPECT_EQ(p.find("Perform a t-test"), std::string::npos);
        EXPECT_EQ(p.find("Produce a scattergram"), std::string::npos);
        EXPECT_EQ(p.find("N (valid pairs)"), std::string::npos);
    }
}

// Answers that are not numbers, and a histogram span of 0 or less, ask again;
// other keys at a yes/no question are read again.
TEST(StatsDialogue, MalformedAnswersAreAskedAgain) {
    Survey s;
    const std::string group = "qy1.5\n1\n3\n\n4\n5\n\n\n";
    const std::string hist = "zyabc\n1\n5\n20x\n5\n\n" "9\n1\n2\n5\n-3\n\n";
    int bells = 0;
    const auto pages = run(kChoose + "\n\n" + group + hist + "n", &bells);
    const auto asked = pageWith(pages, "It is necessary to divide the variable HEIGHT");
    auto count = [&](const std::vector<std::string>& rows, const std::string& text) {
        return std::count_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count(asked, "Not a whole number.  Try again .."), 1);
    EXPECT_EQ(count(asked, "Minimum of Group 1   ?  "), 2);
    const auto table = pageWith(pages, I + "Twosample test of HEIGHT by WEIGHT");
    // An empty name is one blank.
    EXPECT_EQ(table[5].substr(0, 39), I + "Group 1     " + blanks(12) + col("3", 5));
    const auto hx = pageWith(pages, "Histogram of HEIGHT");
    EXPECT_EQ(count(hx, "Not a number.  Try again .."), 1);
    EXPECT_EQ(count(hx, "Not a whole number.  Try again .."), 1);
    const auto hy = pageWith(pages, "Histogram of WEIGHT");
    EXPECT_EQ(count(hy, "The maximum + 1 must lie above the minimum.  Try again .."), 1);
    // -3 classes are 2: minimum 2, maximum 5, width 2, so rows 3-5 (4 4 5 5)
    // and 1-2 (the 2).
    const auto ty = pageWith(pages, I + "Histogram of WEIGHT");
    EXPECT_EQ(ty[4], I + "    3.0-    5.0" + "  " + col("4", 5) + "    " + " 80.0%   ****");
    EXPECT_EQ(ty[5], I + "    1.0-    2.0" + "  " + col("1", 5) + "    " + " 20.0%   *");
    EXPECT_EQ(bells, 4);  // one per error message
}

// A class count too large for a 64-bit integer was refused as "Not a whole
// number"; any whole count above 20 is 20 classes.
TEST(StatsDialogue, LargeWholeClassCountIsForcedToTwenty) {
    for (const std::string typed : {"1000000000000000", "1e300", "-1e20"}) {
        SCOPED_TRACE(typed);
        Survey s;
        const auto pages = run(kChoose + "\n\nny1\n5\n" + typed + "\n\n1\n5\n5\n\nn");
        const auto h = pageWith(pages, "Histogram of HEIGHT");
        EXPECT_EQ(std::count_if(h.begin(), h.end(),
                                [](const std::string& r) { return r.find("Not a whole number") != std::string::npos; }),
                  0);
        const auto table = pageWith(pages, I + "Histogram of HEIGHT");
        // Span 5: 20 classes of width 0.25 listed from the top class down,
        // lower bounds 5.75 to 1.0; a negative count is 2 classes of 2.5.
        const bool negative = typed[0] == '-';
        // Wide classes start a row lower.
        const std::size_t first = negative ? 4 : 3, last = negative ? 5 : 22;
        ASSERT_GT(table.size(), last + 1);
        EXPECT_EQ(table[first].substr(0, 25), I + (negative ? "    2.5-    5.0" : "    5.8" + blanks(8)));
        EXPECT_EQ(table[last].substr(0, 25), I + (negative ? "    0.0-    1.5" : "    1.0" + blanks(8)));
        EXPECT_NE(table[last + 1].find("-----"), std::string::npos);
    }
}

TEST(StatsDialogue, ZeroOneScattergramOffsets) {
    Survey s({"0,0", "1,1", "0,1", "1,0"});
    const auto pages = run("nheight\nweight\n-1\n-1\n\n\nnny\n");
    auto plot = pageWith(pages, "Plot of   HEIGHT against WEIGHT");
    ASSERT_GE(plot.size(), 23u);
    auto at = [&](int c, int l) {
        // The rows hold UTF-8 box characters left of these columns only on
        // lines 3 to 22; count columns in characters.
        const std::string& row = plot[static_cast<std::size_t>(l - 1)];
        int column = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if ((static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) continue;
            if (++column == c) return row[i];
        }
        return ' ';
    };
    EXPECT_EQ(at(15, 23), '*');
    EXPECT_EQ(at(77, 23), '*');
    EXPECT_EQ(at(15, 6), '*');
    EXPECT_EQ(at(77, 6), '*');
}

}  // namespace
