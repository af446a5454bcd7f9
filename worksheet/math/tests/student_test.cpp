#include "worksheet/math/student.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using worksheet::math::TDistribution;
using worksheet::math::TQuantile;

TEST(TDistribution, WorkedExamples) {
    struct Case {
        double t;
        long nu;
        double oneTailed;
    };
    // Probabilities as written with 4 decimals; TDIS 2 2 is 0.1835 two-tailed.
    const Case cases[] = {
        {2.228, 10, 0.0250}, {-2.228, 10, 0.0250}, {1, 1, 0.2500}, {2, 2, 0.1835 / 2},
    };
    for (const auto& c : cases) EXPECT_NEAR(TDistribution(c.t, c.nu), c.oneTailed, 0.00005) << c.t << " " << c.nu;
}

TEST(TDistribution, ClosedFormsAndLimits) {
    // nu = 1 is the Cauchy tail, nu = 2 has 1/2 - t / (2 sqrt(2 + t^2)).
    for (double t : {0.1, 0.7, 3.0, 40.0}) {
        EXPECT_NEAR(TDistribution(t, 1), 0.5 - std::atan(t) / std::numbers::pi, 1e-14) << t;
        EXPECT_NEAR(TDistribution(t, 2), 0.5 - t / (2 * std::sqrt(2 + t * t)), 1e-14) << t;
    }
    EXPECT_DOUBLE_EQ(TDistribution(0, 7), 0.5);
    EXPECT_EQ(TDistribution(INFINITY, 7), 0);
    EXPECT_TRUE(std::isnan(TDistribution(1, 0)));
    EXPECT_TRUE(std::isnan(TDistribution(NAN, 3)));
}

TEST(TDistribution, SeriesAndLargeNuLimitAgreeWhereTheyMeet) {
    // Just below and above the switch; both near the normal tail of 1.96.
    const double below = TDistribution(1.96, 1'000'000), above = TDistribution(1.96, 1'000'001);
    EXPECT_NEAR(below, above, 1e-9);
    EXPECT_NEAR(above, 0.5 * std::erfc(1.96 / std::sqrt(2.0)), 1e-6);
    // A huge nu answers at once rather than summing for ever.
    EXPECT_NEAR(TDistribution(1e-9, 1'000'000'000'000), 0.5, 1e-9);
}

TEST(TQuantile, IsTheApproximationNotTheExactQuantile) {
    // Exact quantiles are 2.2281 and 2.5706; the approximation is kept.
    EXPECT_NEAR(TQuantile(0.975, 10), 2.2296, 0.00005);
    EXPECT_NEAR(TQuantile(0.975, 5), 2.5779, 0.00005);
    EXPECT_GT(TQuantile(0.025, 10), 0);  // non-negative on both sides
    EXPECT_NEAR(TQuantile(0.025, 10), TQuantile(0.975, 10), 1e-12);
    EXPECT_TRUE(std::isnan(TQuantile(1, 10)));
    EXPECT_TRUE(std::isnan(TQuantile(0, 10)));
    EXPECT_TRUE(std::isnan(TQuantile(0.9, 0)));
}

}  // namespace
