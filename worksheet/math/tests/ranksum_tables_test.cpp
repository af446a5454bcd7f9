/*
 * Checks the rank-sum test, the chi-square test of a table and the tally of two code columns, on
 * data small enough to work by hand. The tables under test are passed as lists of columns, while
 * the tallied counts come back row by row. Expected p values come from calling the tail functions
 * directly, so these tests pin the statistic and its degrees of freedom rather than the tail
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/chisq.h"
#include "worksheet/math/ranksum.h"
#include "worksheet/math/student.h"
#include "worksheet/math/tables.h"

namespace {

using namespace worksheet::math;
using V = std::vector<double>;

TEST(RankSum, WorkedExample) {
    const auto r = rankSumTest(V{1, 2, 3}, V{4, 5, 6});
    EXPECT_EQ(r.r1, 6);
    EXPECT_EQ(r.r2, 15);
    // With n1 = n2 = 3, u1 is 9 + 3 * 4 / 2 - 6 = 9 and u2 is 9 + 6 - 15 = 0; u is the smaller.
    EXPECT_EQ(r.u1, 9);
    EXPECT_EQ(r.u2, 0);
    EXPECT_EQ(r.u, 0);
    // U has mean 9 / 2 = 4.5 and variance 9 * 7 / 12 here, with no continuity correction.
    const double t = -4.5 / std::sqrt(9 * 7 / 12.0);
    EXPECT_NEAR(r.t, t, 1e-12);
    ASSERT_TRUE(r.pDefined);
    EXPECT_EQ(r.df, 4);
    EXPECT_NEAR(r.p, TDistribution(t, 4), 1e-15);
}

TEST(RankSum, JoinsYFirstAndTiesShareRanks) {
    EXPECT_EQ(joinForRanking(V{1, 2}, V{9}), (V{9, 1, 2}));
    const auto r = rankSumTest(V{1, 2, 2}, V{2, 3});
    // Joined 2 3 1 2 2: ranks 3 5 1 3 3.
    EXPECT_EQ(r.r2, 8);
    // The three 2s fill places 2 to 4 and share rank 3, so x gets 1 + 3 + 3.
    EXPECT_EQ(r.r1, 7);
    EXPECT_FALSE(rankSumTest(V{1}, V{2}).pDefined);  // no degrees of freedom
}

TEST(ChiSquare, TwoByTwoByHand) {
    // Rows (10, 20) and (30, 40): N 100, E 12 18 / 28 42.
    const auto t = chiSquareTable({{10, 30}, {20, 40}});
    ASSERT_EQ(t.refusal, Fault::none);
    EXPECT_EQ(t.df, 1);
    EXPECT_EQ(t.rows, 2);
    EXPECT_NEAR(t.at(t.expected, 0, 0), 12, 1e-12);
    EXPECT_NEAR(t.at(t.expected, 1, 1), 42, 1e-12);
    // Every count is 2 away from its expected value, hence 4 over each E.
    const double chi = 4.0 / 12 + 4.0 / 18 + 4.0 / 28 + 4.0 / 42;
    EXPECT_NEAR(t.chiSquare, chi, 1e-12);
    EXPECT_NEAR(t.p, common::ChiSquareTail(chi, 1), 1e-15);
    EXPECT_EQ(t.smallExpected, 0);
}

TEST(ChiSquare, Refusals) {
    const V two{1, 2};
    struct Case {
        const char* what;
        std::vector<V> columns;
        Fault refusal;
    };
    // V(6, 1) is six ones, not the pair 6 and 1. The lists are columns, so {0, 2} with {0, 3} has
    // a first row of zeros.
    const Case cases[] = {
        {"six columns", {two, two, two, two, two, two}, Fault::tableTooLarge},
        {"six rows", {V(6, 1), V(6, 2)}, Fault::tableTooLarge},
        {"one column", {two}, Fault::tableTooSmall},
        {"one row", {V{1}, V{2}}, Fault::tableTooSmall},
        {"negative count", {V{1, -2}, two}, Fault::negativeCell},
        {"row of zeros", {V{0, 2}, V{0, 3}}, Fault::emptyLine},
        {"column of zeros", {V{0, 0}, two}, Fault::emptyLine},
    };
    for (const auto& c : cases) EXPECT_EQ(chiSquareTable(c.columns).refusal, c.refusal) << c.what;
}

TEST(ChiSquare, CountsCellsWithSmallExpectedValues) {
    const auto t = chiSquareTable({{1, 2, 30}, {3, 4, 50}});
    // The rows total 4, 6 and 80: the first two expect 1.47 to 3.8 per cell, the last 29.3 and
    // 50.7.
    EXPECT_EQ(t.smallExpected, 4);
    EXPECT_EQ(t.df, 2);
}

TEST(Contingency, EveryCodeOfTheSpanGetsALine) {
    // Codes 1-2 by 1-3; 2.7 counts as code 2, and code 2 of the columns has
    // no case but still a column.
    const auto c = contingency(V{1, 2, 2.7, 1, 1}, V{1, 3, 3, 1, 3});
    ASSERT_FALSE(c.tooWide);
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(c.cols, 3);
    EXPECT_EQ(c.rowLow, 1);
    // Row by row: code 1 has 2 0 1, code 2 has 0 0 2.
    EXPECT_EQ(c.counts, (std::vector<std::int64_t>{2, 0, 1, 0, 0, 2}));
    EXPECT_EQ(c.rowTotals, (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(c.colTotals, (std::vector<std::int64_t>{2, 0, 3}));
    EXPECT_EQ(c.n, 5);
}

TEST(Contingency, SpanLimits) {
    EXPECT_FALSE(contingency(V{1, 10}, V{-4, 5}).tooWide);
    // Ten codes fit and eleven do not, counting both ends: -4 to 5 is ten, -5 to 5 eleven.
    EXPECT_TRUE(contingency(V{1, 11}, V{1, 1}).tooWide);
    EXPECT_TRUE(contingency(V{1, 1}, V{-5, 5}).tooWide);
    EXPECT_TRUE(contingency(V{-9e18, 9e18}, V{1, 1}).tooWide);
    EXPECT_TRUE(contingency(V{NAN, 1}, V{1, 1}).tooWide);
    // Whole parts: -1.5 is code -1, so -1.5 .. 8.9 spans -1 .. 8.
    EXPECT_FALSE(contingency(V{-1.5, 8.9}, V{1, 1}).tooWide);
}

}  // namespace
