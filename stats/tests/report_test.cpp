// The report's lines, written out from the texts and worked by hand.
#include "stats/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stats::Page;

// The count must not be negative: col below subtracts the figure's length from the width, and a
// figure wider than its field would wrap to a huge count that std::string rejects with an
// exception.
std::string blanks(std::size_t n) { return std::string(n, ' '); }
// A figure right-aligned in its field.
std::string col(const std::string& figure, std::size_t width) { return blanks(width - figure.size()) + figure; }
// The left margin of ten columns that the report's lines share.
const std::string I = blanks(10);
// One byte for one screen column, as is the squared sign below, so string sizes can serve as
// column counts. A UTF-8 character would take two bytes and upset the widths.
const std::string S = "\xE4";  // sigma
const std::string Q = "\xFD";  // squared

// Small enough to work by hand: the means are 3 and 4, the sums of squared deviations 10 and 6.
const std::vector<double> kX = {1, 2, 3, 4, 5}, kY = {2, 4, 5, 4, 5};

// The sort buffer ends with this function, so the report it returns has to be usable without it.
stats::Report twoVariables() {
    stats::SortBuffer work;
    return stats::computeReport("DATA.TXT", 5, "HEIGHT", kX, -1, "WEIGHT", kY, -1, work);
}

// The size check is fatal because the loop indexes got by want's length. It leaves only this
// helper, so the calling test goes on with its later checks.
void expectLines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

TEST(ReportPages, PageOneOfTwoVariables) {
    const Page p = stats::pageOne(twoVariables());
    // An open page leaves the cursor at the end of its last line instead of starting a new one.
    EXPECT_TRUE(p.open);
    // The file name fills 20 columns, here 8 characters and 12 blanks. The second variable's name
    // is padded to ten.
    const std::string title = "          File: DATA.TXT" + blanks(12) + blanks(13) + "HEIGHT" + blanks(9) + "WEIGHT    ";
    // WEIGHT sorted is 2 4 4 5 5. Its quartiles are the medians of the halves on either side of
    // the middle value: 2 and 4 give 3, 5 and 5 give 5. The population variance is 6 / 5 = 1.2 and
    // the sample deviation sqrt(6 / 4) = 1.225, which divided by sqrt(5) gives the standard error
    // 0.548. The cubed deviations sum to -6, so the skewness is -1.2 / 1.5^1.5 = -0.653.
    expectLines(p.lines, {
        title,
        "",
        I + "Measures of Central Tendency",
        I + std::string(28, '~'),
        I + "Mean                " + col("3.000", 26) + col("4.000", 13),
        I + "Median              " + col("3.000", 26) + col("4.000", 13),
        I + "Mode                " + "                   None   " + col("4.000", 13),
        "",
        I + "Measures of Dispersion",
        I + std::string(22, '~'),
        I + "Minimum             " + col("1.000", 26) + col("2.000", 13),
        I + "Maximum             " + col("5.000", 26) + col("5.000", 13),
        I + "Range               " + col("4.000", 26) + col("3.000", 13),
        I + "First Quartile      " + col("1.500", 26) + col("3.000", 13),
        I + "Third Quartile      " + col("4.500", 26) + col("5.000", 13),
        I + "Semi-Interquartile Range    " + col("3.000", 18) + col("2.000", 13),
        I + "Variance            " + col("2.000", 26) + col("1.200", 13),
        I + "Standard deviation   [population]" + col("1.414", 13) + col("1.095", 13),
        I + "Standard deviation   [sample]    " + col("1.581", 13) + col("1.225", 13),
        I + "Standard Error of the Mean       " + col("0.707", 13) + col("0.548", 13),
        "",
        I + "Measures of Distribution Shape",
        I + std::string(30, '~'),
        I + "Skewness            " + col("0.000", 26) + col("-0.653", 13),
        I + "Kurtosis            " + col("-1.912", 26) + col("-1.400", 13) + " ",
    });
    // Every X figure ends in column 56.
    for (std::size_t i = 4; i < p.lines.size(); ++i)
        if (p.lines[i].size() > 56 && p.lines[i].find("None") == std::string::npos) {
            // Margin 10, label 20 and field 26 add up to 56, which is index 55. Headings are too
            // short to be tested, and the None row is left out because its text stops three
            // columns earlier.
            EXPECT_NE(p.lines[i][55], ' ') << i;
        }
}

TEST(ReportPages, PageTwoOfTwoVariables) {
    // Same data as page one, so the sums and tests here can be checked against the same five
    // pairs.
    const Page p = stats::pageTwo(twoVariables());
    EXPECT_TRUE(p.open);
    // There are 24 rows. Correlation stands at index 20, Regression at 21 and the t-test last,
    // positions that later tests rely on. The field widths vary with the labels so that the X
    // figures of the sums still end in column 56: a label of 6 characters takes 16 blanks and a
    // field of 24, one of 7 takes 16 and 23.
    const std::vector<std::string> want = {
        "          File: DATA.TXT" + blanks(12) + blanks(13) + "HEIGHT" + blanks(9) + "WEIGHT    ",
        "",
        I + "Numbers of Cases",
        I + std::string(16, '~'),
        I + "N                   " + col("5", 26) + col("5", 13),
        I + "Missing Values      " + col("0", 26) + col("0", 13),
        I + "N (valid pairs)     " + col("5", 26),
        "",
        I + "Summary Statistics",
        I + std::string(18, '~'),
        I + S + "x, " + S + "y" + blanks(16) + col("15", 24) + col("20", 13),
        I + S + "x" + Q + "," + S + "y" + Q + blanks(16) + col("55", 23) + col("86", 13),
        "",
        I + S + "x, " + S + "y  (adjusted : pair-wise deletion)" + col("15", 7) + col("20", 13),
        I + S + "x" + Q + "," + S + "y" + Q + " (adjusted : pair-wise deletion)" + col("55", 7) + col("86", 13),
        "",
        I + S + "xy                 " + col("66", 26),
        "",
        I + "Bi-variate Statistics",
        I + std::string(21, '~'),
        I + "Correlation                 r =" + col("0.7746", 9) + "  t = " + col("2.121", 8) + "    p = 0.1240",
        I + "Regression    y (WEIGHT    ) = " + col("2.200", 8) + " +" + col("0.600", 7) + " * x (HEIGHT      )",
        "",
        I + "T-Test (difference in means)  t = " + col("1.118", 7) + "  D.F. =" + col("7.53", 7) + "  p = 0.2960 ",
    };
    expectLines(p.lines, want);
}

TEST(ReportPages, OneVariable) {
    stats::SortBuffer work;
    // 9 is the missing code in this test and stands in the middle of the column. Once it is
    // dropped, 1 to 5 remain, so the figures equal those of HEIGHT in the two-variable report.
    const std::vector<double> x = {1, 2, 9, 3, 4, 5};
    const auto r = stats::computeReport("SURVEY.DAT", 6, "HEIGHT", x, 9, std::nullopt, {}, 0, work);
    const Page one = stats::pageOne(r);
    // The place of the second name is kept as ten blanks, so the title is as wide as with two
    // variables. The longer file name takes two of the blanks behind it.
    EXPECT_EQ(one.lines[0], "          File: SURVEY.DAT" + blanks(10) + blanks(13) + "HEIGHT" + blanks(9) + blanks(10));
    EXPECT_EQ(one.lines[4], I + "Mean                " + col("3.000", 26));
    // With one variable the last line has no trailing blank, unlike the two-variable page.
    EXPECT_EQ(one.lines.back(), I + "Kurtosis            " + col("-1.912", 26));
    const Page two = stats::pageTwo(r);
    EXPECT_FALSE(two.open);  // the module waits for ENTER below the blank line
    // The title and the blank line under it are passed over. The lines about pairs, the adjusted
    // sums and the bivariate block are absent, and the page ends with an empty line.
    expectLines(std::vector<std::string>(two.lines.begin() + 2, two.lines.end()), {
        I + "Numbers of Cases",
        I + std::string(16, '~'),
        I + "N                   " + col("5", 26),
        I + "Missing Values      " + col("1", 26),
        "",
        I + "Summary Statistics",
        I + std::string(18, '~'),
        I + S + "x" + blanks(20) + col("15", 24),
        I + S + "x" + Q + blanks(20) + col("55", 23),
        "",
    });
}

TEST(ReportPages, NegativeSlopeAndUndefinedFigures) {
    stats::SortBuffer work;
    // y is exactly 12 - 2x, so r is -1 and the residual is zero. That makes t infinite and p zero,
    // the limiting case of the formula.
    const std::vector<double> x = {1, 2, 3, 4, 5}, y = {10, 8, 6, 4, 2};
    const auto r = stats::computeReport("D.TXT", 5, "A", x, -1, "B", y, -1, work);
    const auto lines = stats::pageTwo(r).lines;
    // The word "infinite" replaces the figure and its field, and p still follows in its usual
    // form.
    EXPECT_EQ(lines[20], I + "Correlation                 r =" + col("-1.0000", 9) + "  t = infinite    p = 0.0000");
    // The plus sign is fixed text. A negative slope carries its own minus sign inside the field of
    // seven.
    EXPECT_EQ(lines[21], I + "Regression    y (B         ) = " + col("12.000", 8) + " +" + col("-2.000", 7) +
                             " * x (A           )");
    // Two pairs: r is +-1 and there are no degrees of freedom.
    const std::vector<double> x2 = {1, 2}, y2 = {3, 7};
    // The slope is 4 and the fit exact. With n - 2 = 0 degrees of freedom, t and p have no value,
    // although r itself does.
    const auto two = stats::pageTwo(stats::computeReport("D.TXT", 2, "A", x2, -1, "B", y2, -1, work)).lines;
    EXPECT_EQ(two[20], I + "Correlation                 r =" + col("1.0000", 9) + "  t, p undefined: < 3 pairs");
    // Welch: t = 3.5 / sqrt(4 + 0.25), df 1.12 to 1.
    EXPECT_EQ(two.back(), I + "T-Test (difference in means)  t = " + col("1.698", 7) + "  D.F. =" + col("1.12", 7) +
                              "  p = 0.3389 ");
    const std::vector<double> one = {1, 2, 3};
    // 0 is the missing code for this column, so 4 is its only value and one pair is left. Neither
    // variable varies within a single pair, which leaves both r and the slope undefined.
    const std::vector<double> only = {4, 0, 0};
    const auto few = stats::pageTwo(stats::computeReport("D.TXT", 3, "A", one, -1, "B", only, 0, work)).lines;
    EXPECT_EQ(few[20], I + "Correlation                 r = undefined: no variation in the pairs");
    EXPECT_EQ(few[21], I + "Regression    y (B         ) = undefined: X constant in the pairs");
    // Each mean needs a variance for Welch's test, and a single value has none.
    EXPECT_EQ(few.back(), I + "T-Test (difference in means)  t undefined: one has under 2 values ");
}

TEST(ReportPages, EveryLineFitsItsRowAndPageTwoItsScreen) {
    // The widest case: every figure of page two undefined at once, and names as long as they come.
    stats::SortBuffer work;
    // The first two columns leave r, the slope and the t-test undefined together. The second two
    // leave only the t and p of the correlation undefined.
    const std::vector<double> one = {1, 2, 3}, only = {4, 0, 0}, x2 = {1, 2}, y2 = {3, 7};
    const std::string name(10, 'N');
    // The braced list keeps both reports alive until the loop ends, so the reference is valid in
    // every pass.
    for (const auto& r : {stats::computeReport("D.TXT", 3, name, one, -1, name, only, 0, work),
                          stats::computeReport("D.TXT", 2, name, x2, -1, name, y2, -1, work)}) {
        const stats::Page two = stats::pageTwo(r);
        // An open last line holds the cursor: it must not reach column 80 either.
        EXPECT_LE(two.lines.size(), 24u);
        for (const std::string& l : two.lines) EXPECT_LE(l.size(), 79u) << l;
    }
}

TEST(ReportMessages, TimeEstimateAndConstantVariable) {
    // The estimate starts above 250 cases and reckons 5 ms for each: 251 cases make 1.255 s, shown
    // as 1.3, and ten million make 50000 s. Testing 250 and 251 pins the limit from both sides.
    EXPECT_FALSE(stats::timeEstimate(250).has_value());
    EXPECT_EQ(stats::timeEstimate(251).value(), "Now performing calculations .. Wait !  approx  1.3 seconds");
    EXPECT_EQ(stats::timeEstimate(10'000'000).value(),
              "Now performing calculations .. Wait !  approx 50000.0 seconds");
    EXPECT_EQ(stats::constantMessage("SCORE", 5), "All values in SCORE are identical!   i.e. they are equal to    5.0");
}

TEST(GroupTable, TwoGroups) {
    const std::vector<double> x = {1, 2, 3, 4, 5, 6}, y = {10, 12, 14, 20, 22, 30};
    const auto t = stats::groupTest(x, -1, y, -1, {1, 3}, {4, 6});
    // The second name has 13 characters and its column 12, so the table is expected to show "A
    // NAME LONGE".
    const std::string names[2] = {"LOW", "A NAME LONGER"};
    // Group 1: mean 12, sd 2, se 2/sqrt 3 = 1.155; group 2: mean 24, sd sqrt 28
    // = 5.292, se 3.055; t = 12 / sqrt(4/3 + 28/3) = 3.674, df 2.56 -> 3 used.
    expectLines(stats::groupTable("SCORE", names, t), {
        "",
        I + "SCORE          " + "             N      MEAN     STDEV   SE MEAN",
        "",
        I + "Group 1     LOW         " + col("3", 5) + col("12.000", 10) + col("2.000", 10) + col("1.155", 10),
        I + "Group 2     A NAME LONGE" + col("3", 5) + col("24.000", 10) + col("5.292", 10) + col("3.055", 10),
        "",
        "",
        I + "T-Test (difference in means)  t = " + col("3.674", 7) + "  D.F. =" + col("2.56", 7) + "  p = 0.0349 ",
    });
    // One value gives a mean but no deviation, and an empty group not even a mean. The table
    // prints a dash for each such figure, where the CSV records leave it out.
    const auto small = stats::groupTest(x, -1, y, -1, {1, 1}, {9, 9});
    const auto lines = stats::groupTable("SCORE", names, small);
    EXPECT_EQ(lines[3], I + "Group 1     LOW         " + col("1", 5) + col("10.000", 10) + col("-", 10) + col("-", 10));
    EXPECT_EQ(lines[4], I + "Group 2     A NAME LONGE" + col("0", 5) + col("-", 10) + col("-", 10) + col("-", 10));
}

TEST(HistogramTable, FiveWideClasses) {
    std::vector<double> v;
    for (int i = 1; i <= 10; ++i) v.push_back(i);
    v.push_back(0);  // missing
    const stats::Histogram h(v, 0, 1, 10, 5);
    // The 10 and 11 are the valid cases and all cases. Percentages are taken of the valid ones, so
    // the missing case does not lower them.
    const Page p = stats::histogramTable({"SCORE", "Test score", true, 10, 11}, "DATA.TXT", h);
    EXPECT_TRUE(p.open);
    // Classes run from the highest down. With ten valid cases each case is 10 percent and adds one
    // star. In this layout a class shows both bounds, the closing rows sit two columns further
    // right, and the missing cases have a line of their own.
    expectLines(p.lines, {
        I + "Histogram of SCORE      Test score                File: DATA.TXT",
        "",
        I + "   CLASSES       COUNT   PERCENT",
        "",
        I + "    8.0-   10.0      3     30.0%   ***",
        I + "    6.0-    7.0      2     20.0%   **",
        I + "    4.0-    5.0      2     20.0%   **",
        I + "    2.0-    3.0      2     20.0%   **",
        I + "    0.0-    1.0      1     10.0%   *",
        "  " + I + "                 --------------",
        "  " + I + "   Total    " + col("10", 8) + "    100.0%  ",
        I + "  " + "  " + " Missing Cases " + col("1", 3) + "  ",
    });
}

TEST(HistogramTable, TwentyNarrowClasses) {
    const std::vector<double> v = {0, 0.5, 1.9};
    // 25 classes are asked for, but the table holds 20: three heading rows, rows 3 to 22 for the
    // classes, then the rule and the total make 25.
    const stats::Histogram h(v, -1, 0, 1.9, 25);
    const Page p = stats::histogramTable({"RATE", "", false, 3, 3}, "D.TXT", h);
    ASSERT_EQ(p.lines.size(), 25u);  // the whole screen, nothing scrolls
    EXPECT_EQ(p.lines[0], I + "Histogram of RATE     " + blanks(25) + " File: D.TXT");
    EXPECT_EQ(p.lines[2], I + "   CLASSES       COUNT   PERCENT");
    // Narrow classes show a single bound, with blanks in place of the second. The rows step down
    // by 0.2, from 2.8 to 2.6, and an empty class still gets its row, with no stars.
    EXPECT_EQ(p.lines[3], I + "    2.8" + blanks(8) + col("0", 5) + "    " + "  0.0" + "%   ");
    EXPECT_EQ(p.lines[4].substr(0, 17), I + "    2.6");
    EXPECT_EQ(p.lines[23], I + "                 --------------");
    // The missing cases share the total's line here, which saves the row that the wide layout
    // spends on them.
    EXPECT_EQ(p.lines[24], I + "   Total    " + col("3", 8) + "    100.0%  " + " Missing Cases " + col("0", 3) + "  ");
}

}  // namespace

namespace {

// 23 of 80 is exactly 28.75 %, whose double lies just below the half.
TEST(HistogramTable, PercentagesRoundExactHalvesAwayFromZero) {
    // The other class has 57 of 80, or 71.25 %, so both percentages are halves at the second
    // decimal and both round up.
    std::vector<double> v(23, 1.0);
    v.insert(v.end(), 57, 2.0);
    const stats::Histogram h(v, -1, 1, 2, 2);
    const Page p = stats::histogramTable({"A", "", true, 80, 80}, "D.TXT", h);
    // The percentage field starts 20 columns past the margin when a class shows one bound: 7 for
    // the bound, 8 blanks and 5 for the count. Row 4 is the higher class, with the 57 values of 2,
    // and row 5 the lower one.
    EXPECT_EQ(p.lines[4].substr(30, 10), "     71.3%");
    EXPECT_EQ(p.lines[5].substr(30, 10), "     28.8%");
}

}  // namespace
