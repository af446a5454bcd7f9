/*
 * Checks describe on a worked example, on medians of even and odd counts, on single and equal
 * values, and under a large offset.
 */
#include "worksheet/math/describe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using worksheet::math::describe;

TEST(Describe, WorkedExample) {
    const std::vector<double> x{3, 1, 4, 1, 5};
    const auto s = describe(x);
    EXPECT_EQ(s.n, 5);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 5);
    EXPECT_EQ(s.sum, 14);
    EXPECT_DOUBLE_EQ(s.mean, 2.8);
    EXPECT_EQ(s.median, 3);
    // The squared deviations from 2.8 add up to 12.8; 12.8 / 5 = 2.56, whose root is 1.6.
    EXPECT_NEAR(s.sdPopulation, 1.6, 1e-12);
    ASSERT_TRUE(s.sampleDefined);
    EXPECT_NEAR(s.sdSample, std::sqrt(12.8 / 4), 1e-12);  // about 1.789
}

TEST(Describe, Medians) {
    struct Case {
        std::vector<double> x;
        double median;
    };
    // In the last case, adding the two middle values before halving would overflow.
    const Case cases[] = {
        {{1, 2, 3, 10}, 2.5}, {{10, 3, 2, 1}, 2.5}, {{7}, 7}, {{5, -5}, 0}, {{1.7e308, 1.7e308}, 1.7e308},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(describe(c.x).median, c.median);
}

TEST(Describe, OneValueHasNoSampleDeviation) {
    const auto s = describe(std::vector<double>{4});
    EXPECT_FALSE(s.sampleDefined);
    EXPECT_EQ(s.sdPopulation, 0);
}

TEST(Describe, EqualValuesGiveZeroNotARoundingResidue) {
    // 0.1 is not exact in binary, so a mean from a plain running sum could miss it slightly.
    const auto s = describe(std::vector<double>(1000, 0.1));
    EXPECT_EQ(s.sdPopulation, 0);
    EXPECT_EQ(s.sdSample, 0);
}

TEST(Describe, LargeOffsetLosesNoDigits) {
    // 10^8 + (3 1 4 1 5): the spread of the worked example exactly.
    std::vector<double> x{3, 1, 4, 1, 5};
    // Squares near 10^16 exceed 2^53, so summing raw squares would lose units.
    for (auto& v : x) v += 1e8;
    const auto s = describe(x);
    EXPECT_NEAR(s.sdPopulation, 1.6, 1e-8);
    EXPECT_NEAR(s.sdSample, std::sqrt(3.2), 1e-8);
    EXPECT_DOUBLE_EQ(s.mean, 1e8 + 2.8);
}

}  // namespace
