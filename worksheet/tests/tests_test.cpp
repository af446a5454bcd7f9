// Sessions with the distribution look-ups, the t tests, the rank-sum test,
// correlation, regression and the tables: the worked examples, the failure
// messages and the decisions for what cannot be computed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "worksheet/tests/fixture.h"

namespace {

using gl_test::after;
using gl_test::count;
using gl_test::run;
using V = std::vector<std::string>;

// Values stay on one input line; the closing END lets more setup or the tested command be appended
// directly.
std::string set(int column, const std::string& values) {
    return "SET C" + std::to_string(column) + "\n" + values + "\nEND\n";
}

// Each call runs a session of its own, so no case sees columns left by another. Only the lines
// after the echo of line come back; whatever the setup printed is left out.
std::vector<std::string> output(const std::string& setup, const std::string& line) {
    return after(run(setup + line + "\n"), "Command ?  " + line);
}

// nu has to arrive already padded to the width of 4 that the report uses, such as "  10". The
// blank entries count as lines, which puts the 2-tailed result at index 4.
V probability(const char* nu, const char* one, const char* two) {
    return {"", std::string("Probability with ") + nu + " degrees of freedom is :", "", std::string(one) + " (1-tailed test)",
            std::string(two) + " (2-tailed test)", ""};
}

TEST(Distributions, TDistributionWorkedExamples) {
    // The sign of t makes no difference, as the next case shows. For 1 degree of freedom the tail
    // beyond 1 is 1/2 - atan(1) / pi = 0.25, and for 2 the two tails beyond 2 are 1 - 2 / sqrt(6)
    // = 0.1835.
    EXPECT_EQ(output("", "TDIS 2.228 10"), probability("  10", "0.0250", "0.0500"));
    EXPECT_EQ(output("", "TDIS -2.228 10"), probability("  10", "0.0250", "0.0500"));
    EXPECT_EQ(output("", "TDIS 1 1"), probability("   1", "0.2500", "0.5000"));
    EXPECT_EQ(output("", "TDIS 2 2")[4], "0.1835 (2-tailed test)");
}

TEST(Distributions, ChiSquareWorkedExamples) {
    // These are the 5 percent points for 1, 2 and 5 degrees of freedom. For 2 the tail is simply
    // exp(-x / 2), and exp(-2.9955) = 0.0500.
    for (const char* line : {"CHID 3.841 1", "CHID 5.991 2", "CHID 11.07 5"})
        EXPECT_EQ(output("", line), (V{"", "Probability =   0.0500", ""})) << line;
    // With 1 degree of freedom this equals the chance that a standard normal value lies more than
    // 1 from 0.
    EXPECT_EQ(output("", "CHID 1 1"), (V{"", "Probability =   0.3173", ""}));
    // At or below 0 every chi-square value is reached; a huge one never.
    EXPECT_EQ(output("", "CHID -4 3")[1], "Probability =   1.0000");
    EXPECT_EQ(output("", "CHID 1e30 3")[1], "Probability =   0.0000");
}

TEST(Distributions, DegreesOfFreedomMustBeWholeAndPositive) {
    // A missing second value gets the same message as 0, a negative or a fraction.
    for (const char* line : {"TDIS 2 0", "TDIS 2 -3", "TDIS 2 2.5", "TDIS 2"})
        EXPECT_EQ(output("", line), (V{"ERROR!  Degrees of freedom must be a whole number from 1 to 9000000000000000"}))
            << line;
    // CHID has a lower ceiling than TDIS, the largest 32-bit signed integer, so the two messages
    // differ.
    EXPECT_EQ(output("", "CHID 2 1.5"), (V{"ERROR!  Degrees of freedom must be a whole number from 1 to 2147483647"}));
}

TEST(OneSample, TIntervalUsesTheApproximateQuantile) {
    // 1..10: mean 5.5, s 3.0277, se 0.9574; TQuantile(0.975, 9) = 2.2622... is
    // for 9 d.f.; here n = 11 gives 10 d.f. and t = 2.2296.
    const auto out = output(set(1, "1 2 3 4 5 6 7 8 9 10 11"), "TINT C1 95");
    // ASSERT stops the test here if lines are lacking, because the checks below index into out.
    ASSERT_EQ(out.size(), 4u);
    // The exact quantile for 10 degrees of freedom is 2.2281, so the approximation shows in the
    // third decimal of t and in both limits. Replacing it changes the row expected below.
    EXPECT_EQ(out[1], "                n     mean      stdev    se mean t-value    95.00 Percent C.I.");
    // s = sqrt(11) = 3.3166, se = 1; 6 -+ 2.2296.
    EXPECT_EQ(out[2], "C1             11    6.0000    3.3166    1.0000 2.2296  (  3.7704,    8.2296 )");
}

TEST(OneSample, GreaterThanWithTheMeanBelowMu) {
    // 2..6: mean 4, s = sqrt(2.5), t = -sqrt(2); R: pt(-sqrt(2), 4) = 0.1151.
    const auto out = output(set(1, "2 3 4 5 6"), "TTES C1 5 1");
    // The closing 1 in the command selects the "greater than" alternative. t = (4 - 5) / (1.5811 /
    // sqrt(5)) = -1.41421, and the area above it is 1 - 0.1151 = 0.8849, so a mean below mu gives
    // a level over one half.
    EXPECT_EQ(out, (V{"", "C1     n = 5  mean =     4.000000 st.dev. =     1.581139",
                      "Test of mu =    5.00000 vs. mu g.t.    5.00000", "t =  -1.41421", "",
                      "The test is significant at 0.8849", ""}));
}

TEST(OneSample, RefusalsForWhatHasNoT) {
    // Each refusal is the entire output, with no heading printed before it. Equal values would put
    // a 0 under the fraction of t.
    EXPECT_EQ(output(set(1, "4 4 4"), "TTES C1 5"), (V{"ERROR!  Standard deviation 0 in C1 - no t statistic"}));
    EXPECT_EQ(output(set(1, "4"), "TTES C1 5"), (V{"ERROR!  At least 2 values needed in C1"}));
    // An interval of 100 percent would need an infinite quantile, so the upper end of the range is
    // excluded.
    EXPECT_EQ(output(set(1, "1 2"), "TINT C1 100"),
              (V{"ERROR!  Confidence must be from 0 up to (not including) 100 percent"}));
    EXPECT_EQ(output("", "TTES C3 5"), (V{"ERROR!  No data in C3"}));
    // RAIS makes the values 1e300 and -1e300, which still fit a double, but their squares do not.
    EXPECT_EQ(output(set(1, "1e20 -1e20") + "RAIS C1 15 C1\n", "TTES C1 5"), (V{"ERROR!  Values in C1 too large for the test"}));
}

TEST(TwoSample, WithoutAValueItIsA95PercentInterval) {
    // Leaving out the third argument gives 95 percent. The limits come from the approximate
    // quantile, while p = 0.0213 is the two-tailed probability of T itself, so a change to the
    // quantile moves only the limits.
    const auto out = output(set(1, "1 2 3") + set(2, "4 5 6"), "TWOS C1 C2");
    // Means 2 and 5, s 1 each: se sqrt(2/3), T = -3.674, Welch d.f. 4 and
    // TQuantile(0.975, 4) = 2.7908 by the approximation's formula (exact 2.7764),
    // so the limits are -3 -+ 2.7908 * 0.8165.
    EXPECT_EQ(out, (V{"", "Twosample t   C1   vs  C2", "", "                n     mean     stdev    se mean", "",
                      "C1              3    2.0000    1.0000    0.5774", "C2              3    5.0000    1.0000    0.5774",
                      "", "95.00 PCT C.I. for mu C1   - C2   : (  -5.279,  -0.721 )",
                      "ttest mu C1   = mu C2  (vs n.e.) :", "", "T= -3.674 p = 0.0213 approx. d.f.=     4", ""}));
}

TEST(TwoSample, PooledHeadingAndEmptyColumns) {
    // Only the heading is compared, at index 1 after the blank line; the 90 is the confidence
    // asked for.
    EXPECT_EQ(output(set(1, "1 2 3") + set(2, "4 5 7"), "POOL C1 C2 90")[1], "Pooled t   C1   vs  C2");
    EXPECT_EQ(output(set(2, "1 2"), "POOL C1 C2"), (V{"ERROR!  No data in C1"}));
    EXPECT_EQ(output(set(1, "1 2"), "TWOS C1 C2"), (V{"ERROR!  No data in C2"}));
    // With both columns constant the standard error is 0, and the difference of the means, -2,
    // cannot be divided by it.
    EXPECT_EQ(output(set(1, "3 3") + set(2, "5 5"), "TWOS C1 C2"),
              (V{"ERROR!  Standard deviation 0 in C1 and C2 - no t statistic"}));
}

TEST(Bivariate, CorrelationOfIdenticalColumnsDoesNotFail) {
    // r is drawn in from 1 to 0.999999 because 1 - r^2 would otherwise be 0 under the root. At
    // four decimals it still prints as 1.0000.
    const auto out = output(set(1, "1 2 3 4 5 6 7 8"), "CORR C1 C1");
    // r = 0.999999, t = 0.999999 sqrt(6 / (1 - 0.999999^2)) = 1732.049508 (R).
    EXPECT_EQ(out[1], "Correlation of C1   with C1   = 1.0000   t= 1732.0495");
    EXPECT_EQ(out[2], "");
    EXPECT_EQ(out[3], "Probability with    6 degrees of freedom is :");
}

TEST(Bivariate, ATOf2000OrMoreIsLeftOffTheLine) {
    // 20 equal pairs: t = 0.999999 sqrt(18 / (1 - 0.999999^2)) = 3000.
    std::string values;
    for (int i = 1; i <= 20; ++i) values += std::to_string(i) + " ";
    // Only the t on the correlation line is dropped; the probability block still follows at its
    // usual index, with 20 - 2 = 18 degrees of freedom.
    const auto out = output(set(1, values), "CORR C1 C1");
    EXPECT_EQ(out[1], "Correlation of C1   with C1   = 1.0000");
    EXPECT_EQ(out[3], "Probability with   18 degrees of freedom is :");
}

// Regression: r reduced by 0.000001 fell below -1 for opposite columns, and t
// was not a number.
TEST(Bivariate, CorrelationOfMinusOneFellBelowMinusOne) {
    // r has to move towards 0 from either end: -1 becomes -0.999999, not -1.000001, whose square
    // would make 1 - r^2 negative. With 2 degrees of freedom t = -0.999999 * sqrt(2 /
    // 0.000001999999) = -999.9992.
    const auto out = output(set(1, "1 2 3 4") + set(2, "8 6 4 2"), "CORR C1 C2");
    EXPECT_EQ(out[1], "Correlation of C1   with C2   = -1.0000   t= -999.9992");
}

TEST(Bivariate, RegressionIntoTheThreeColumns) {
    // The dependent column comes first, so C2 is y and C1 is x. About the means 3 and 4 the
    // products sum to 6 and the squares of x to 10: slope 0.6, intercept 4 - 0.6 * 3 = 2.2.
    auto r = run(set(1, "1 2 3 4 5") + set(2, "2 4 5 4 5") + "REGR C2 C1 C3 C4 C5 10\nPRIN C3-C5\n");
    EXPECT_EQ(after(r, "Command ?  REGR C2 C1 C3 C4 C5 10"),
              (V{"", "Regression of C2   on C1   =", "", "y =     2.2000 +     0.6000 * X", ""}));
    // C3 gets the intercept, C4 the slope and C5 the line's value at the last argument, 2.2 + 0.6
    // * 10 = 8.2.
    EXPECT_EQ(count(r, "  1.      2.200     0.600     8.200"), 1);
}

TEST(Bivariate, FailureMessages) {
    // C1 has three values and C2 two, and C9 is empty. An empty column gets the length message
    // here, not "No data" as in the t tests.
    const std::string data = set(1, "1 2 3") + set(2, "4 5") + set(3, "7 7 7");
    for (const char* line : {"CORR C1 C2", "REGR C1 C2", "CONT C1 C2", "CORR C1 C9", "CONT C9 C1"})
        EXPECT_EQ(output(data, line), (V{"ERROR !  Column lengths not equal or zero"})) << line;
    EXPECT_EQ(output(data, "CORR C1 C3"), (V{"ERROR!  No variation in C3 - no correlation"}));
    // C3 is x here, and the slope divides by its variation, which is 0 for three equal values.
    EXPECT_EQ(output(data, "REGR C1 C3"), (V{"ERROR!  No variation in C3 - no regression line"}));
    // Raised to 1e300 the values still fit in the column, but sums of their squares do not. The
    // message names the columns in the order of the command.
    const std::string huge = set(4, "1e20 -1e20 1e20") + "RAIS C4 15 C4\n" + set(5, "1 2 4");
    EXPECT_EQ(output(huge, "CORR C4 C5"), (V{"ERROR!  Values in C4 and C5 too large for a correlation"}));
    EXPECT_EQ(output(huge, "REGR C5 C4"), (V{"ERROR!  Values in C5 and C4 too large for a regression"}));
}

TEST(MannWhitney, WorkedExample) {
    auto r = run(set(1, "1 2 3") + set(2, "4 5 6") + "MANN C1 C2\nPRIN C0 C46\n");
    // The ranks of C1 sum to 6 and those of C2 to 15. u1 = 3 * 3 + 3 * 4 / 2 - 6 = 9 and u2 = 9 +
    // 6 - 15 = 0; T is built on u2 less its mean 4.5. Degrees of freedom are 3 + 3 - 2 = 4.
    const auto out = after(r, "Command ?  MANN C1 C2");
    // T = (0 - 4.5) / sqrt(9 * 7 / 12); R: pt(-1.963961, 4) = 0.0605.
    EXPECT_EQ(out, (V{"", "Rank sums     6.00    15.00", "u1,u2 :       9.00     0.00", "", "T =          -1.9640",
                      "", "Probability with    4 degrees of freedom is :", "", "0.0605 (1-tailed test)",
                      "0.1210 (2-tailed test)", ""}));
    // C2 first, then C1, into C0; their ranks into C46.
    EXPECT_EQ(count(r, "  1.      4.000     4.000"), 1);
    // Row 4 is where the values of C1 begin, after the three of C2, so it shows the 1 with rank 1.
    EXPECT_EQ(count(r, "  4.      1.000     1.000"), 1);
}

TEST(MannWhitney, EmptyColumnsAndTwoSingleValues) {
    EXPECT_EQ(output(set(2, "1"), "MANN C1 C2"), (V{"ERROR!  No data in C1"}));
    EXPECT_EQ(output(set(1, "1"), "MANN C1 C2"), (V{"ERROR!  No data in C2"}));
    EXPECT_EQ(output(set(1, "1") + set(2, "2"), "MANN C1 C2").back(), "");
    // Two single values leave 1 + 1 - 2 = 0 degrees of freedom, for which there is no t
    // distribution, so a sentence takes the place of the probabilities.
    EXPECT_EQ(count(run(set(1, "1") + set(2, "2") + "MANN C1 C2\n"), "No probability: 0 degrees of freedom"), 1);
}

TEST(MannWhitney, JoinedSamplesBeyondTheColumnCapacityAreRefused) {
    // MEAN with a row count fills the large columns without typing them in. C2 and C3 make
    // 1,100,000 values, over the limit, while C3 and C4 make 900,000 and pass.
    auto r = run(set(1, "1 2") + "MEAN C1 C2 600000\nMEAN C1 C3 500000\nMANN C2 C3\nMEAN C1 C4 400000\nMANN C3 C4\n");
    EXPECT_EQ(after(r, "Command ?  MANN C2 C3"), (V{"ERROR!  C2 and C3 hold more than 1000000 values together"}));
    // 900,000 equal values are taken: each ranks (1 + 900000) / 2, and the
    // sums outgrow their fields of 9.
    EXPECT_EQ(after(r, "Command ?  MANN C3 C4")[1], "Rank sums225000250000.00180000200000.00");
}

TEST(ChiSquare, SixColumnsAreTooMany) {
    // The limit holds in both directions: first six columns of two rows, then two columns of six
    // rows.
    std::string data;
    for (int c = 1; c <= 6; ++c) data += set(c, "1 2");
    EXPECT_EQ(output(data, "CHIS C1-C6"), (V{"Sorry! A maximum of 5 cols/rows allowed"}));
    EXPECT_EQ(output(set(1, "1 2 3 4 5 6") + set(2, "1 2 3 4 5 6"), "CHIS C1-C2"),
              (V{"Sorry! A maximum of 5 cols/rows allowed"}));
}

TEST(ChiSquare, TwoByTwoTable) {
    // Rows (10, 20) and (30, 40): E 12, 18, 28, 42; chi-square 0.7937,
    // R: chisq.test(correct = FALSE) p = 0.3730.
    const auto out = output(set(1, "10 30") + set(2, "20 40"), "CHIS C1-C2");
    // An expected count is row total times column total over the grand total, 30 * 40 / 100 = 12.
    // Each cell adds (observed - expected)^2 / expected, so the first gives 4 / 12 = 0.33, and the
    // four add up to 0.794. Degrees of freedom are (2 - 1) * (2 - 1) = 1.
    EXPECT_EQ(out, (V{"",
                      "Expected frequencies are printed below observed frequencies",
                      "       I           I           I",
                      "       I   C1      I   C2      I  Totals",
                      "------------------------------------------",
                      "    1  I        10 I        20 I     30",
                      "       I     12.00 I     18.00 I",
                      "------------------------------------------",
                      "    2  I        30 I        40 I     70",
                      "       I     28.00 I     42.00 I",
                      "------------------------------------------",
                      "Totals I        40 I        60 I    100",
                      "              0.33   +    0.22   +",
                      "              0.14   +    0.10   +",
                      "Total chi-square = 0.794  df = 1  p =  0.3730"}));
}

TEST(ChiSquare, TablesThatHaveNoTest) {
    EXPECT_EQ(output(set(1, "1 2"), "CHIS C1"), (V{"ERROR!  The table needs at least 2 rows and 2 columns"}));
    // A first row of zeros makes its expected counts 0, and the statistic divides by them.
    EXPECT_EQ(output(set(1, "0 2") + set(2, "0 3"), "CHIS C1-C2"), (V{"ERROR!  A row or column of the table totals 0"}));
    // The first row, -1 and 1, also totals 0, so this case fixes the order: a negative count is
    // reported ahead of an empty total.
    EXPECT_EQ(output(set(1, "-1 2") + set(2, "1 3"), "CHIS C1-C2"), (V{"ERROR!  A count in the table is negative"}));
    EXPECT_EQ(output("", "CHIS C1-C2"), (V{"ERROR!  No data in C1"}));
    // Each large cell becomes 1e308, just inside the range of a double, and it is the total of two
    // of them that overflows.
    EXPECT_EQ(output(set(1, "1e22 1e22") + set(2, "1e22 1") + "RAIS C1 14 C1\nRAIS C2 14 C2\n", "CHIS C1-C2"),
              (V{"ERROR!  The counts are too large for the test"}));
}

TEST(Contingency, StoredIntoThreeColumns) {
    // The pairs are (1,1), (2,3), (2,3), (1,2) and (1,3). C1 supplies the rows and C2 the columns,
    // and storing keeps that shape: C5 to C7 stand for codes 1 to 3 of C2, with one row for each
    // code of C1.
    auto r = run(set(1, "1 2 2 1 1") + set(2, "1 3 3 2 3") + "CONT C1 C2 C5\nPRIN C5-C7\n");
    EXPECT_EQ(after(r, "Command ?  CONT C1 C2 C5"),
              (V{"", "    C2 >     1     2     3", "          -------------------",
                 "C1    1   !   1 !   1 !   1 !     3", "          -------------------",
                 "      2   !   0 !   0 !   2 !     2", "          -------------------", "",
                 "              1     1     3       5", "", "Data fed into C5-C7", ""}));
    EXPECT_EQ(count(r, "  1.      1.000     1.000     1.000"), 1);
    EXPECT_EQ(count(r, "  2.      0.000     0.000     2.000"), 1);
}

TEST(Contingency, ATableThatCannotBeStoredSaysSo) {
    // Codes 1 and 3 span three columns because the unused 2 between them is kept. From C45, the
    // last user column, there is room for one. In the second table codes 1 to 6 span six, one more
    // than can be stored.
    auto r = run(set(1, "1 2") + set(2, "1 3") + "CONT C1 C2 C45\nINFO\n" + set(3, "1 6") + "CONT C1 C3 C5\nINFO\n");
    EXPECT_EQ(after(r, "Command ?  CONT C1 C2 C45").back(), "ERROR!  No room for 3 columns from C45 - table not stored");
    EXPECT_EQ(after(r, "Command ?  CONT C1 C3 C5").back(), "Table not stored: more than 5 rows or columns");
    EXPECT_EQ(count(r, "    C45             n=  2"), 0);
    EXPECT_EQ(count(r, "    C5              n=  2"), 0);
}

TEST(Contingency, MoreThanTenCodes) {
    // The span counts, not the number of different codes: 1 and 12 are only two values but cover
    // 12 consecutive rows, or columns in the second case.
    EXPECT_EQ(output(set(1, "1 12") + set(2, "1 1"), "CONT C1 C2"), (V{"ERROR!  More than 10 consecutive rows/columns"}));
    EXPECT_EQ(output(set(1, "1 1") + set(2, "1 12"), "CONT C1 C2"), (V{"ERROR!  More than 10 consecutive rows/columns"}));
}

}  // namespace
