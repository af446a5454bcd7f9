#include "stats/bivariate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/format.h"

namespace {

using common::fixed;
using stats::Undefined;

// Two columns with their missing-value codes; the default of -99 occurs in none of the data.
struct Pairs {
    std::vector<double> x, y;
    double mx = -99, my = -99;
    // Takes the columns together, so a case counts only when both values are present.
    stats::PairSums sums() const { return stats::pairSums(x, mx, y, my); }
    // Measures each column by itself, so the two sample sizes may differ.
    stats::MeanDifference welch() const {
        return stats::welch(stats::sampleOf(stats::measure(x, mx)), stats::sampleOf(stats::measure(y, my)));
    }
};

// Means 3 and 4, squared deviations 10 and 6, cross products 6. Hence b = 6/10, a = 4 - 0.6 * 3 =
// 2.2 and r = 6 / sqrt(60) = 0.7746.
const Pairs kFive{{1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}};

TEST(Bivariate, FivePairExample) {
    const auto c = stats::correlate(kFive.sums());
    EXPECT_EQ(c.rUndefined, Undefined::None);
    EXPECT_EQ(c.tUndefined, Undefined::None);
    EXPECT_EQ(fixed(c.r, 9, 4), "   0.7746");
    EXPECT_EQ(fixed(c.t, 8, 3), "   2.121");
    EXPECT_EQ(c.df, 3);
    EXPECT_EQ(fixed(c.p, 6, 4), "0.1240");
    const auto g = stats::regress(kFive.sums());
    EXPECT_TRUE(g.defined);
    EXPECT_EQ(fixed(g.a, 8, 3), "   2.200");
    EXPECT_EQ(fixed(g.b, 7, 3), "  0.600");
    // The variances 2.5 and 1.5 over 5 cases give a squared standard error of 0.5 + 0.3, so t = 1
    // / sqrt(0.8) = 1.118. The degrees are 0.64 / (0.25/4 + 0.09/4) = 7.53, taken as 8 for p.
    const auto w = kFive.welch();
    EXPECT_EQ(w.undefined, Undefined::None);
    EXPECT_EQ(fixed(w.t, 7, 3), "  1.118");
    EXPECT_EQ(fixed(w.df, 7, 2), "   7.53");
    EXPECT_EQ(w.dfUsed, 8);
    EXPECT_EQ(fixed(w.p, 6, 4), "0.2960");
}

// The five pairs moved up by 10^8: the sum-of-squares formulas lose every
// digit; slope and intercept are exact here.
TEST(Bivariate, LargeValuesKeepTheirDigits) {
    Pairs d = kFive;
    // A shift leaves the deviations from the mean as they were, so r, p, the slope and Welch's t
    // must match the unshifted pairs.
    for (double& v : d.x) v += 1e8;
    for (double& v : d.y) v += 1e8;
    const auto c = stats::correlate(d.sums());
    EXPECT_EQ(fixed(c.r, 9, 4), "   0.7746");
    EXPECT_EQ(fixed(c.p, 6, 4), "0.1240");
    const auto g = stats::regress(d.sums());
    EXPECT_EQ(fixed(g.b, 7, 3), "  0.600");
    // The text has 12 characters for a width of 8: a figure too wide for its field is not cut.
    EXPECT_EQ(fixed(g.a, 8, 3), "40000002.200");  // 10^8 + 4 - 0.6 (10^8 + 3)
    const auto w = d.welch();
    EXPECT_EQ(fixed(w.t, 7, 3), "  1.118");
    EXPECT_EQ(fixed(w.df, 7, 2), "   7.53");
}

TEST(Bivariate, NegativeCorrelationKeepsItsSign) {
    const Pairs d{{1, 2, 3, 4, 5, 6}, {9, 7, 8, 4, 5, 1}};
    const auto c = stats::correlate(d.sums());
    // r, t and the slope must agree in sign, while p, being two-tailed, stays positive.
    EXPECT_LT(c.r, 0);
    EXPECT_LT(c.t, 0);
    EXPECT_GT(c.p, 0);
    EXPECT_LT(c.p, 1);
    const auto g = stats::regress(d.sums());
    EXPECT_LT(g.b, 0);
}

TEST(Bivariate, MissingValuesLeaveThePairsOnly) {
    // X missing in the sixth case, Y missing in the seventh.
    const Pairs d{{1, 2, 3, 4, 5, 0, 7}, {2, 4, 5, 4, 5, 6, 9}, 0, 9};
    // Without the sixth and seventh cases the pairs are those of kFive, hence the same r. Y
    // measured alone loses only its 9 and keeps 6 values.
    const auto c = stats::correlate(d.sums());
    EXPECT_EQ(fixed(c.r, 9, 4), "   0.7746");
    EXPECT_EQ(d.sums().n, 5);
    EXPECT_EQ(stats::measure(d.y, d.my).n, 6);
}

// Correlations that have no t: an answer for each instead of a division by
// zero or the root of a negative number.
TEST(Bivariate, UndefinedCorrelations) {
    // r and t are the expected reasons for each figure being undefined, value the expected r,
    // which is 0 where r does not exist.
    struct Case {
        const char* what;
        Pairs d;
        Undefined r, t;
        double value;
    };
    // Two pairs always lie on a line, so r is -1, but they leave no degrees of freedom; that
    // reason comes before the perfect fit. In the fourth row the code 9 removes the only X that
    // differs.
    const Case cases[] = {
        {"two pairs", {{1, 2}, {5, 3}}, Undefined::None, Undefined::TooFewCases, -1},
        {"one pair", {{1}, {5}}, Undefined::NoVariation, Undefined::NoVariation, 0},
        {"no pairs", {{1, 2}, {0, 0}, -99, 0}, Undefined::NoVariation, Undefined::NoVariation, 0},
        {"X constant among the pairs", {{3, 3, 3, 9}, {1, 2, 3, 4}, 9}, Undefined::NoVariation, Undefined::NoVariation, 0},
        {"Y constant", {{1, 2, 3}, {4, 4, 4}}, Undefined::NoVariation, Undefined::NoVariation, 0},
        {"perfect positive", {{1, 2, 3, 4}, {3, 5, 7, 9}}, Undefined::None, Undefined::PerfectFit, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto k = stats::correlate(c.d.sums());
        EXPECT_EQ(k.rUndefined, c.r);
        EXPECT_EQ(k.tUndefined, c.t);
        EXPECT_DOUBLE_EQ(k.r, c.value);
        EXPECT_EQ(k.t, 0);
    }
    // The slope divides by the spread of X, so a constant X has no line; a constant Y has one,
    // with slope 0.
    EXPECT_FALSE(stats::regress(Pairs{{3, 3, 3}, {1, 2, 3}}.sums()).defined);
    EXPECT_TRUE(stats::regress(Pairs{{1, 2, 3}, {4, 4, 4}}.sums()).defined);
}

// r = -1 used to go below -1 after its adjustment and take the square root
// of a negative number.
TEST(Bivariate, PerfectNegativeCorrelationHasNoRootOfANegative) {
    const Pairs d{{1, 2, 3, 4, 5}, {10, 8, 6, 4, 2}};
    const auto c = stats::correlate(d.sums());
    // Compared exactly, since a value slightly past -1 would make 1 - r * r negative. The points
    // lie on y = 12 - 2x.
    EXPECT_EQ(c.r, -1);
    EXPECT_EQ(c.tUndefined, Undefined::PerfectFit);
    EXPECT_EQ(c.t, 0);
    EXPECT_EQ(c.p, 0);
    EXPECT_EQ(fixed(stats::regress(d.sums()).b, 7, 3), " -2.000");
}

TEST(Welch, DegreesOfFreedomAndUndefined) {
    EXPECT_EQ(stats::wholeDegrees(7.5), 8);
    EXPECT_EQ(stats::wholeDegrees(7.49), 7);
    EXPECT_EQ(stats::wholeDegrees(0.7), 1);
    EXPECT_EQ(fixed(7.5, 7, 2), "   7.50");
    EXPECT_EQ(stats::welch({1, 3, 0}, {5, 2, 1}).undefined, Undefined::TooFewCases);
    EXPECT_EQ(stats::welch({3, 3, 0}, {5, 2, 0}).undefined, Undefined::NoVariation);
    // One sample without spread still has a standard error from the other.
    const auto d = stats::welch({3, 3, 0}, {4, 5, 4});
    EXPECT_EQ(d.undefined, Undefined::None);
    EXPECT_DOUBLE_EQ(d.t, 2 / std::sqrt(4.0 / 4));
    EXPECT_EQ(d.dfUsed, 3);
}

// Variances 3 over 6 cases and 2 over 4 give exactly 7.5 degrees of
// freedom, which go to the tail as 8; the root of a variance squared again
// lands just under 7.5 and gave the p of 7. p is R's 2 * pt(-0.5, 8).
TEST(Welch, HalfDegreesOfFreedomRoundUpInBothTests) {
    const std::vector<double> x = {0, 0, 0, 2, 3.5, 3.5}, y = {0, 0, 1, 3, 9, 9};
    const auto two = stats::welch(stats::sampleOf(stats::measure(x, -1)), stats::sampleOf(stats::measure(y, 9)));
    const std::vector<double> group = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    const std::vector<double> values = {0, 0, 0, 2, 3.5, 3.5, 0, 0, 1, 3};
    const auto byGroup = stats::groupTest(group, -1, values, -1, {1, 1}, {2, 2}).difference;
    for (const auto& d : {two, byGroup}) {
        EXPECT_DOUBLE_EQ(d.t, 0.5);
        EXPECT_EQ(fixed(d.df, 7, 2), "   7.50");
        EXPECT_EQ(d.dfUsed, 8);
        EXPECT_NEAR(d.p, 0.6305360756, 1e-9);
    }
}

TEST(GroupTest, RangesSplitTheCases) {
    const std::vector<double> x = {1, 2, 3, 4, 5, 6}, y = {10, 12, 14, 20, 22, 30};
    struct Case {
        const char* what;
        stats::GroupRange g1, g2;
        std::int64_t n1, n2;
        double mean1, mean2;
    };
    const Case cases[] = {
        {"disjoint", {1, 3}, {4, 6}, 3, 3, 12, 24},
        {"overlapping: 3 and 4 in both", {1, 4}, {3, 6}, 4, 4, 14, 21.5},
        {"minimum above maximum: empty", {4, 1}, {1, 6}, 0, 6, 0, 18},
        {"bounds between values", {1.5, 2.5}, {5.5, 9}, 1, 1, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = stats::groupTest(x, -1, y, -1, c.g1, c.g2);
        EXPECT_EQ(t.first.n, c.n1);
        EXPECT_EQ(t.second.n, c.n2);
        EXPECT_DOUBLE_EQ(t.first.mean, c.mean1);
        EXPECT_DOUBLE_EQ(t.second.mean, c.mean2);
    }
    const auto t = stats::groupTest(x, -1, y, -1, {1, 3}, {4, 6});
    EXPECT_DOUBLE_EQ(t.first.variance, 4);
    EXPECT_DOUBLE_EQ(t.first.sd, 2);
    EXPECT_DOUBLE_EQ(t.first.stdError, 2 / std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(t.second.variance, 28);
    // The same Welch test as for two variables.
    const auto direct = stats::welch({3, 12, 4}, {3, 24, 28});
    EXPECT_DOUBLE_EQ(t.difference.t, direct.t);
    EXPECT_DOUBLE_EQ(t.difference.df, direct.df);
    EXPECT_EQ(stats::groupTest(x, -1, y, -1, {1, 1}, {2, 6}).difference.undefined, Undefined::TooFewCases);
}

// A case whose X or Y holds its missing-value code is left out of the
// groups, as it is of every other figure.
TEST(GroupTest, MissingValuesTakeNoPart) {
    const std::vector<double> x = {1, 2, 9, 4, 5, 6}, y = {10, 12, 14, 20, 0, 30};
    // The first range includes 9, yet the case coded 9 must stay out: the code outweighs the
    // range.
    const auto t = stats::groupTest(x, 9, y, 0, {1, 9}, {4, 6});
    EXPECT_EQ(t.first.n, 4);  // 1, 2, 4 and 6: 9 and the missing Y are out
    EXPECT_DOUBLE_EQ(t.first.mean, 18);
    EXPECT_EQ(t.second.n, 2);
}

TEST(GroupTest, LargeValuesKeepTheirDigits) {
    const std::vector<double> x = {1, 1, 1, 2, 2, 2};
    const std::vector<double> y = {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 5, 1e9 + 7, 1e9 + 9};
    const auto t = stats::groupTest(x, 0, y, 0, {1, 1}, {2, 2});
    // Squares near 10^18 are 128 apart in a double, so a variance of 1 survives only if the
    // deviations are formed before squaring.
    EXPECT_NEAR(t.first.variance, 1, 1e-9);
    EXPECT_NEAR(t.second.variance, 4, 1e-9);
}

}  // namespace
