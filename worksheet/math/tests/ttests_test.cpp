/*
 * Checks the one-sample test, the confidence interval and the two-sample test against figures
 * worked by hand. Expected tails and quantiles come from TDistribution and TQuantile, so what is
 * tested is how the statistic, degrees of freedom and confidence are put together. Refusals are
 * checked through the refusal field.
 */
#include "worksheet/math/ttests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "worksheet/math/student.h"

namespace {

using namespace worksheet::math;
using V = std::vector<double>;

TEST(OneSampleTest, Alternatives) {
    // Mean 4 < mu 5; s = sqrt(2.5), t = -1 / (sqrt(2.5) / sqrt(5)) = -sqrt(2).
    const V x{2, 3, 4, 5, 6};
    const double oneTailed = TDistribution(std::sqrt(2.0), 4);
    struct Case {
        long alternative;
        double p;
    };
    // The mean is below mu, so -1 keeps the small tail and 1 takes the rest of the distribution. 0
    // doubles the tail, and an unknown code such as 7 leaves it as it is.
    const Case cases[] = {{0, 2 * oneTailed}, {-1, oneTailed}, {1, 1 - oneTailed}, {7, oneTailed}};
    for (const auto& c : cases) {
        const auto r = oneSampleTest(x, 5, c.alternative);
        ASSERT_EQ(r.refusal, Fault::none);
        EXPECT_NEAR(r.t, -std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(r.p, c.p, 1e-12) << c.alternative;
    }
    EXPECT_GT(oneSampleTest(x, 5, 1).p, 0.5);  // greater than, mean below mu
}

TEST(OneSampleTest, MeanEqualToMuAndRefusals) {
    // Three equal values have no spread, but a mean equal to mu is answered before the spread
    // matters; against 5 the same sample is refused.
    const auto same = oneSampleTest(V{4, 4, 4}, 4, 0);
    EXPECT_EQ(same.refusal, Fault::none);
    EXPECT_EQ(same.t, 0);
    EXPECT_EQ(same.p, 1);
    EXPECT_EQ(oneSampleTest(V{4, 4, 4}, 5, 0).refusal, Fault::noVariation);
    EXPECT_EQ(oneSampleTest(V{4}, 5, 0).refusal, Fault::tooFewValues);
}

TEST(TInterval, UsesTheApproximateQuantile) {
    const V x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};  // 11 values, 10 d.f.
    // 95 and 0.95 are the same confidence, and both lead to the quantile at 0.975.
    for (double confidence : {95.0, 0.95}) {
        const auto r = tInterval(x, confidence);
        ASSERT_EQ(r.refusal, Fault::none);
        EXPECT_NEAR(r.t, 2.2296, 0.00005);
        // The standard error is sqrt(11) / sqrt(11) = 1, so the half width equals t.
        const double h = r.t * std::sqrt(11.0) / std::sqrt(11.0);  // s = sqrt(11)
        EXPECT_NEAR(r.lower, 6 - h, 1e-9);
        EXPECT_NEAR(r.upper, 6 + h, 1e-9);
    }
    // 1.0 is read as a fraction, not as 1 percent, so it means 100 percent and is refused.
    for (double bad : {100.0, 1.0, -5.0, 250.0}) EXPECT_EQ(tInterval(x, bad).refusal, Fault::badConfidence) << bad;
}

TEST(TwoSampleTest, WithoutAConfidenceItIs95) {
    const V x{1, 2, 3, 4, 5}, y{3, 5, 7, 9, 11, 13};
    for (bool pooled : {false, true}) {
        const auto r = twoSampleTest(x, y, 0, pooled);
        ASSERT_EQ(r.refusal, Fault::none);
        EXPECT_EQ(r.confidence, 95);
        EXPECT_NEAR(r.tc, TQuantile(0.975, r.df), 1e-12);
    }
}

TEST(TwoSampleTest, HandWorkedFigures) {
    // x: mean 3, s^2 2.5; y: mean 8, s^2 14.
    const V x{1, 2, 3, 4, 5}, y{3, 5, 7, 9, 11, 13};
    const auto w = twoSampleTest(x, y, 95, false);
    const double v1 = 2.5 / 5, v2 = 14.0 / 6;
    EXPECT_NEAR(w.se, std::sqrt(v1 + v2), 1e-12);
    EXPECT_NEAR(w.t, -5 / std::sqrt(v1 + v2), 1e-12);
    // Welch: (v1 + v2)^2 / (v1^2 / 4 + v2^2 / 5) = 6.89..., truncated.
    EXPECT_EQ(w.df, 6);
    const auto p = twoSampleTest(x, y, 95, true);
    EXPECT_EQ(p.df, 9);
    // The squared deviations are 10 and 70, pooled over 5 + 6 - 2 = 9 degrees of freedom.
    EXPECT_NEAR(p.se, std::sqrt((4 * 2.5 + 5 * 14) / 9.0) * std::sqrt(1 / 5.0 + 1 / 6.0), 1e-12);
}

TEST(TwoSampleTest, Refusals) {
    EXPECT_EQ(twoSampleTest(V{1}, V{1, 2}, 95, false).refusal, Fault::tooFewValues);
    // With no spread in either sample, both the pooled and the separate standard error are 0.
    EXPECT_EQ(twoSampleTest(V{3, 3}, V{5, 5, 5}, 95, true).refusal, Fault::noVariation);
    EXPECT_EQ(twoSampleTest(V{3, 3}, V{5, 5, 5}, 95, false).refusal, Fault::noVariation);
    EXPECT_EQ(twoSampleTest(V{1, 2}, V{1, 2}, 100, false).refusal, Fault::badConfidence);
    // One sample without spread still has a standard error.
    EXPECT_EQ(twoSampleTest(V{3, 3}, V{4, 5, 6}, 95, false).refusal, Fault::none);
}

}  // namespace
