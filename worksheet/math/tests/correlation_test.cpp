/*
 * Checks correlate against figures worked by hand, at the ends of the range of r, under a large
 * offset and on input where a result is undefined. The first argument is the dependent column: a
 * and b describe u as a line on v. The expected r is the textbook value less 0.000001, which keeps
 * 1 - r * r above zero for perfectly related columns.
 */
#include "worksheet/math/correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using worksheet::math::correlate;

TEST(Correlation, FivePairsByHand) {
    // u = 2 4 5 4 5 on v = 1..5: Suu = 6, Svv = 10, Suv = 6.
    const std::vector<double> u{2, 4, 5, 4, 5}, v{1, 2, 3, 4, 5};
    const auto c = correlate(u, v);
    ASSERT_TRUE(c.rDefined);
    EXPECT_NEAR(c.r, 6 / std::sqrt(60.0) - 0.000001, 1e-12);
    EXPECT_NEAR(c.b, 0.6, 1e-12);
    // The means are 4 and 3, so a = 4 - 0.6 * 3.
    EXPECT_NEAR(c.a, 2.2, 1e-12);
    EXPECT_EQ(c.df, 3);
    EXPECT_NEAR(c.t, c.r * std::sqrt(3 / (1 - c.r * c.r)), 1e-12);
}

TEST(Correlation, IdenticalColumnsGiveAFiniteLargeT) {
    const std::vector<double> u{1, 2, 3, 4, 5, 6, 7, 8};
    const auto c = correlate(u, u);
    ASSERT_TRUE(c.tDefined);
    EXPECT_DOUBLE_EQ(c.r, 0.999999);
    // 0.999999 * sqrt(6 / (1 - 0.999999^2)), about 1732.05.
    EXPECT_NEAR(c.t, 0.999999 * std::sqrt(6 / (1 - 0.999999 * 0.999999)), 1e-6);
}

TEST(Correlation, OppositeColumnsStayInsideMinusOne) {
    const std::vector<double> u{1, 2, 3, 4}, v{8, 6, 4, 2};
    const auto c = correlate(u, v);
    ASSERT_TRUE(c.tDefined);
    // Taking 0.000001 off -1 would leave the range of r and make 1 - r * r negative, so -0.999999
    // is expected.
    EXPECT_DOUBLE_EQ(c.r, -0.999999);
    EXPECT_NEAR(c.t, -0.999999 * std::sqrt(2 / (1 - 0.999999 * 0.999999)), 1e-6);
    EXPECT_NEAR(c.b, -0.5, 1e-12);
}

TEST(Correlation, LargeOffsetLosesNoDigits) {
    // The five pairs above shifted by 10^8: the same r and slope.
    std::vector<double> u{2, 4, 5, 4, 5}, v{1, 2, 3, 4, 5};
    for (auto& x : u) x += 1e8;
    for (auto& x : v) x += 1e8;
    const auto c = correlate(u, v);
    EXPECT_NEAR(c.r, 6 / std::sqrt(60.0) - 0.000001, 1e-9);
    EXPECT_NEAR(c.b, 0.6, 1e-9);
    // The margin is wider than for b because a is the difference of two large numbers, 10^8 + 4
    // and 0.6 * (10^8 + 3).
    EXPECT_NEAR(c.a, 1e8 + 2.2 - 0.6e8, 1e-4);
}

TEST(Correlation, WhatCannotBeComputedIsFlagged) {
    struct Case {
        const char* what;
        std::vector<double> u, v;
        bool r, line, t;
    };
    // The three flags stand for rDefined, lineDefined and tDefined; two pairs leave 2 - 2 = 0
    // degrees of freedom, hence no t.
    const Case cases[] = {
        {"v constant: no r, no line", {1, 2, 3}, {4, 4, 4}, false, false, false},
        {"u constant: a flat line, no r", {4, 4, 4}, {1, 2, 3}, false, true, false},
        {"two pairs: r but no t", {1, 3}, {2, 5}, true, true, false},
        {"empty", {}, {}, false, false, false},
        {"sums beyond the range", {1e300, -1e300, 1e300}, {1e300, 1e300, -1e300}, false, false, false},
    };
    // Regression: a sum of squares that overflowed (inf - inf) was clamped
    // to 0 and reported as a column without variation.
    const auto wide = correlate(std::vector<double>{9.99999999999976e299, -1e300, 9.99999999999976e299},
                                std::vector<double>{1, 2, 4});
    EXPECT_FALSE(std::isfinite(wide.suu));
    for (const auto& k : cases) {
        const auto c = correlate(k.u, k.v);
        EXPECT_EQ(c.rDefined, k.r) << k.what;
        EXPECT_EQ(c.lineDefined, k.line) << k.what;
        EXPECT_EQ(c.tDefined, k.t) << k.what;
        // Undefined figures must be finite too, not NaN or infinity.
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.a) && std::isfinite(c.b) && std::isfinite(c.t)) << k.what;
    }
}

}  // namespace
