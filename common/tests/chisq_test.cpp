#include "common/chisq.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/rscript.h"

namespace {

using common::ChiSquareTail;

// The series stops once term/sum <= 1e-6; the terms it leaves out shrink at
// least geometrically, so the lower tail comes out short by a few 1e-6 at most
// (below 2e-6 for chi < 176), which the upper tail inherits.
constexpr double kSeriesTolerance = 2e-6;

TEST(ChiSquareTail, ClassicalCriticalValues) {
    EXPECT_NEAR(ChiSquareTail(3.841, 1), 0.05, 1e-4);
    EXPECT_NEAR(ChiSquareTail(5.991, 2), 0.05, 1e-4);
    EXPECT_NEAR(ChiSquareTail(0.5, 1), 0.4795, 1e-4);
    // Two d.f. has the closed form exp(-chi / 2).
    EXPECT_NEAR(ChiSquareTail(3.590, 2), std::exp(-1.795), kSeriesTolerance);
}

TEST(ChiSquareTail, MatchesRAcrossValuesAndDegreesOfFreedom) {
    if (!testing_support::rscriptAvailable()) GTEST_SKIP() << "Rscript is not installed";
    auto r = testing_support::runR(
        "g <- expand.grid(x = c(0.001, 0.01, 0.1, 0.5, 1, 2, 3.841, 5, 7.5, 10, 15, 20, 30, 50, 75,\n"
        "                       100, 150, 175.9),\n"
        "                 df = c(1, 2, 3, 4, 5, 6, 7, 9, 10, 15, 20, 25, 30, 50, 75, 100))\n"
        "p <- pchisq(g$x, g$df, lower.tail = FALSE)\n"
        "cat(sprintf('%.17g %d %.17g', g$x, as.integer(g$df), p), sep = '\\n')\n");
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 18u * 16u * 3u);
    for (std::size_t i = 0; i < r->size(); i += 3) {
        const double x = (*r)[i], expected = (*r)[i + 2];
        const int df = static_cast<int>((*r)[i + 1]);
        EXPECT_NEAR(ChiSquareTail(x, df), expected, kSeriesTolerance) << "chi " << x << " df " << df;
    }
}

// Where the series can no longer be formed in doubles (its prefactor
// underflows, its sum overflows) the tail is still the true one: about 0.
TEST(ChiSquareTail, HugeValuesGiveTheTailNotOne) {
    const struct {
        double chi;
        int df;
    } cases[] = {{1420, 1}, {1430, 1}, {1440, 1}, {1500, 2}, {2000, 10}, {1e4, 30}, {1e6, 1}, {1e300, 5}};
    for (const auto& c : cases) {
        const double p = ChiSquareTail(c.chi, c.df);
        EXPECT_FALSE(std::isnan(p)) << c.chi;
        EXPECT_GE(p, 0.0) << c.chi;
        EXPECT_LT(p, 1e-5) << c.chi;
    }
    // Past the series' reach the value is R's pchisq(1430, 1, lower.tail = FALSE).
    EXPECT_NEAR(ChiSquareTail(1430, 1) / 6.359373e-313, 1.0, 1e-5);
    EXPECT_EQ(ChiSquareTail(INFINITY, 3), 0.0);
}

TEST(ChiSquareTail, EdgesOfTheDomain) {
    EXPECT_EQ(ChiSquareTail(0, 4), 1.0);
    EXPECT_EQ(ChiSquareTail(-2.5, 4), 1.0);
    EXPECT_EQ(ChiSquareTail(0, 0), 1.0);
    // No degrees of freedom: all mass at 0.
    EXPECT_EQ(ChiSquareTail(3, 0), 0.0);
    EXPECT_EQ(ChiSquareTail(3, -2), 0.0);
    // Far below the mean of many d.f. the lower tail underflows: the answer is 1.
    EXPECT_EQ(ChiSquareTail(10, 3000), 1.0);
    EXPECT_TRUE(std::isnan(ChiSquareTail(NAN, 2)));
}

}  // namespace
