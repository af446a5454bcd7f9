#include "stats/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/format.h"
#include "stats/order.h"

namespace {

using common::fixed;
using stats::measure;
using stats::OrderMeasures;

OrderMeasures order(const std::vector<double>& v, double missing = -99) {
    stats::SortBuffer work;
    return stats::orderMeasures(v, missing, work);
}

TEST(OrderMeasures, MedianQuartilesAndMode) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double median, q1, q3;
        bool hasMode;
        double mode;
        std::int64_t modeCount;
    };
    const Case cases[] = {
        {"1 2 3 4: quartiles between neighbours", {4, 2, 1, 3}, 2.5, 1.25, 3.75, false, 0, 0},
        {"1 2 2 3 3: the smaller of two equal runs", {3, 2, 3, 1, 2}, 2, 1.5, 3, true, 2, 2},
        {"0 1 1: a run of one does not count", {1, 0, 1}, 1, 0, 1, true, 1, 2},
        {"a later run must exceed the best", {5, 5, 1, 1, 1, 5, 5}, 5, 1, 5, true, 5, 4},
        {"position with no fraction", {10, 20, 30, 40, 50, 60, 70}, 40, 20, 60, false, 0, 0},
        // Fewer than three values: positions outside 1..n take the nearest end.
        {"two values", {7, 3}, 5, 3, 7, false, 0, 0},
        {"one value", {7}, 7, 7, 7, false, 0, 0},
        {"negative values", {-3, -1, -2, -2}, -2, -2.75, -1.25, true, -2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OrderMeasures m = order(c.values);
        EXPECT_DOUBLE_EQ(m.median, c.median);
        EXPECT_DOUBLE_EQ(m.firstQuartile, c.q1);
        EXPECT_DOUBLE_EQ(m.thirdQuartile, c.q3);
        EXPECT_EQ(m.hasMode, c.hasMode);
        EXPECT_DOUBLE_EQ(m.mode, c.mode);
        EXPECT_EQ(m.modeCount, c.modeCount);
    }
}

// The rules on the cumulative weights: positions count weight, a mode must
// weigh more than one case.
TEST(OrderMeasures, WeightedByTheCumulativeWeights) {
    struct Case {
        const char* what;
        std::vector<double> values, weights;
        double median, q1, q3;
        bool hasMode;
        double mode, modeCount;
    };
    // Tenths summed one by one fall short of a whole position (ten of them
    // give 0.9999999999999999): the walk must find it where the exact sum does.
    std::vector<double> tenths(300), tenthWeights(300, 0.1);
    for (std::size_t i = 0; i < tenths.size(); ++i) tenths[i] = static_cast<double>(i * 7 % 300 + 1);
    const Case cases[] = {
        // 1 x0.5, 2 x2.5, 3 x1: positions 2 and 3 are both 2; 3.75 lies between 2 and 3.
        {"whole sum of fractional weights", {3, 1, 2, -9}, {1, 0.5, 2.5, 7}, 2, 2, 2.75, true, 2, 2.5},
        // Sum 2.75: the median at 1.875, between the 2 at position 1 and the 3 at
        // position 2; the first quartile at 0.9375, before position 1: the smallest.
        {"fractional sum", {1, 2, 3}, {0.5, 1, 1.25}, 2.875, 1, 3, true, 3, 1.25},
        {"no value weighs more than one case", {6, 5}, {0.3, 0.4}, 5, 5, 6, false, 0, 0},
        // As 7 written three times and 4 once.
        {"whole weights", {7, 4}, {3, 1}, 7, 4.75, 7, true, 7, 3},
        // Sum 2: position 1 is the 10 (its tenth tenth), position 2 the 50.
        {"tenths reach a position exactly", {50, 3, 10, 1, 9, 2, 8, 4, 7, 5, 6},
         {1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 30, 1, 50, false, 0, 0},
        // 1, 2, ..., 300 weighing 0.1 each, shuffled: sum 30, positions 15
        // and 16 at 150 and 160, 7.75 between 70 and 80, 23.25 between 230 and 240.
        {"tenths reach positions exactly, sorted by radix", tenths, tenthWeights, 155, 77.5, 232.5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stats::SortBuffer work;
        const double total = measure(c.values, -9, c.weights).weight;
        const OrderMeasures m = stats::weightedOrderMeasures(c.values, c.weights, -9, total, work);
        EXPECT_DOUBLE_EQ(m.median, c.median);
        EXPECT_DOUBLE_EQ(m.firstQuartile, c.q1);
        EXPECT_DOUBLE_EQ(m.thirdQuartile, c.q3);
        EXPECT_EQ(m.hasMode, c.hasMode);
        EXPECT_DOUBLE_EQ(m.mode, c.mode);
        EXPECT_DOUBLE_EQ(m.modeCount, c.modeCount);
    }
}

// One work space serves every variable: what a longer one left in it takes
// no part in the next, by radix or by the short runs' sort.
TEST(OrderMeasures, WeightedWorkSpaceReusedForShorterVariables) {
    stats::SortBuffer work;
    const std::vector<double> ones(1000, 1);
    auto weighted = [&](const std::vector<double>& v) {
        const std::span<const double> w(ones.data(), v.size());
        return stats::weightedOrderMeasures(v, w, -9, measure(v, -9, w).weight, work);
    };
    weighted(std::vector<double>(1000, 1e6));
    std::vector<double> down(300);
    for (std::size_t i = 0; i < down.size(); ++i) down[i] = static_cast<double>(300 - i);
    struct Case {
        std::vector<double> values;
        double median, q1, q3;
    };
    const Case cases[] = {{down, 150.5, 75.25, 225.75}, {{3, 1, 2}, 2, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        const OrderMeasures m = weighted(c.values);
        EXPECT_EQ(m.median, c.median);
        EXPECT_EQ(m.firstQuartile, c.q1);
        EXPECT_EQ(m.thirdQuartile, c.q3);
        EXPECT_FALSE(m.hasMode);
    }
}

TEST(OrderMeasures, MissingCodeTakesNoPart) {
    const OrderMeasures m = order({9, 1, 9, 2, 9, 3, 4}, 9);
    EXPECT_DOUBLE_EQ(m.median, 2.5);
    EXPECT_DOUBLE_EQ(m.firstQuartile, 1.25);
    EXPECT_FALSE(m.hasMode);
}

// The old mark for "no mode" was the value -999, so data whose most frequent
// value is -999 reported no mode at all.
TEST(OrderMeasures, ModeOfMinus999IsAValue) {
    const OrderMeasures m = order({-999, -999, 1, 2});
    EXPECT_TRUE(m.hasMode);
    EXPECT_DOUBLE_EQ(m.mode, -999);
}

// Sorted, reversed, all equal and many ties: every order gives one answer.
TEST(OrderMeasures, InputOrderDoesNotMatter) {
    std::vector<double> up, ties;
    for (int i = 0; i < 100'001; ++i) up.push_back(i);
    std::vector<double> down(up.rbegin(), up.rend());
    for (int i = 0; i < 100'001; ++i) ties.push_back(i % 3);
    for (const auto* v : {&up, &down}) {
        const OrderMeasures m = order(*v);
        EXPECT_DOUBLE_EQ(m.median, 50'000);
        EXPECT_DOUBLE_EQ(m.firstQuartile, 24'999.5);
        EXPECT_DOUBLE_EQ(m.thirdQuartile, 75'000.5);
        EXPECT_FALSE(m.hasMode);
    }
    const OrderMeasures t = order(ties);
    EXPECT_DOUBLE_EQ(t.mode, 0);  // 0 and 1 tie: the smaller value
    EXPECT_EQ(t.modeCount, 33'334);
    const OrderMeasures same = order(std::vector<double>(100'000, 4.5));
    EXPECT_DOUBLE_EQ(same.median, 4.5);
    EXPECT_EQ(same.modeCount, 100'000);
}

// The radix order of the keys is the order of the values: signs, zeros of
// either sign, magnitudes from subnormal to huge, and heavy ties.
TEST(OrderMeasures, RadixOrderIsTheValuesOrder) {
    std::vector<double> v;
    std::uint64_t s = 12345;
    const double scale[] = {1e-310, 1e-20, 0.5, 1, 3, 1e8, 1e300};
    for (int i = 0; i < 50'000; ++i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(s >> 11) / 9007199254740992.0;
        const double m = scale[(s >> 3) % 7];
        double x = (u - 0.5) * m;
        if (i % 5 == 0) x = static_cast<int>(u * 20) - 10;  // ties
        if (i % 97 == 0) x = -0.0;
        v.push_back(x);
    }
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    const OrderMeasures want = stats::measureSorted(sorted);
    const OrderMeasures got = order(v, 1234.5);
    EXPECT_EQ(got.median, want.median);
    EXPECT_EQ(got.firstQuartile, want.firstQuartile);
    EXPECT_EQ(got.thirdQuartile, want.thirdQuartile);
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.modeCount, want.modeCount);
    // -0 and 0 are one value.
    const OrderMeasures zeros = order({-0.0, 0.0, 1, 2});
    EXPECT_TRUE(zeros.hasMode);
    EXPECT_EQ(zeros.modeCount, 2);
}

TEST(Measures, OneVariable) {
    // 2 4 4 4 5 5 7 9: mean 5, population variance 4, sample variance 32/7.
    const auto m = measure(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9, -1}, -1);
    EXPECT_EQ(m.n, 8);
    EXPECT_DOUBLE_EQ(m.sum, 40);
    EXPECT_DOUBLE_EQ(m.sumSquares, 232);
    EXPECT_DOUBLE_EQ(m.min, 2);
    EXPECT_DOUBLE_EQ(m.max, 9);
    EXPECT_DOUBLE_EQ(m.mean, 5);
    EXPECT_DOUBLE_EQ(m.variance, 4);
    EXPECT_DOUBLE_EQ(m.sdPopulation, 2);
    EXPECT_DOUBLE_EQ(m.sdSample, std::sqrt(32.0 / 7));
    EXPECT_DOUBLE_EQ(m.stdError, std::sqrt(32.0 / 7) / std::sqrt(8.0));
    // m3 = 42 / 8, m4 = 356 / 8 about the mean.
    EXPECT_NEAR(m.skewness, (42.0 / 8) / std::pow(32.0 / 7, 1.5), 1e-14);
    EXPECT_NEAR(m.kurtosis, (356.0 / 8) / std::pow(32.0 / 7, 2) - 3, 1e-14);
    EXPECT_TRUE(m.hasSpread());
    EXPECT_FALSE(m.constant());
}

TEST(Measures, EmptyConstantAndSingle) {
    const auto none = measure(std::vector<double>{0, 0}, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.constant());
    const auto five = measure(std::vector<double>{5, 5, 9, 5}, 9);
    EXPECT_TRUE(five.constant());
    EXPECT_EQ(fixed(five.max, 6, 1), "   5.0");
    EXPECT_FALSE(five.hasSpread());
    const auto one = measure(std::vector<double>{3}, 0);
    EXPECT_TRUE(one.constant());
    // Squares beyond the range of a real: no figure would be finite.
    EXPECT_TRUE(measure(std::vector<double>{1e200, -1e200, 3}, 0).overflow);
    EXPECT_TRUE(measure(std::vector<double>{1e80, 2e80}, 0).overflow);  // fourth powers
    EXPECT_FALSE(measure(std::vector<double>{1e70, 2e70}, 0).overflow);
}

// Minimum and maximum used to start at +-32767, so values of 40000 gave a
// range of 0 against the start values, or a maximum of -32767.
TEST(Measures, MinMaxStartFromFirstValidValue) {
    struct Case {
        std::vector<double> values;
        double min, max;
        bool constant;
    };
    const Case cases[] = {
        {{40000, 40000, 40000}, 40000, 40000, true},
        {{40000, 40002}, 40000, 40002, false},
        {{-50000, -40000}, -50000, -40000, false},
        {{32767, 32767}, 32767, 32767, true},
    };
    for (const Case& c : cases) {
        const auto m = measure(c.values, 0);
        EXPECT_DOUBLE_EQ(m.min, c.min);
        EXPECT_DOUBLE_EQ(m.max, c.max);
        EXPECT_EQ(m.constant(), c.constant);
    }
}

// Values of about 10^8 plus small integers: the sum-of-squares formula
// subtracts two numbers of 10^17 and keeps nothing of the variance.
TEST(Measures, LargeValuesKeepTheirDigits) {
    std::vector<double> v;
    for (double d : {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}) v.push_back(1e8 + d);
    const auto m = measure(v, 0);
    EXPECT_DOUBLE_EQ(m.mean, 1e8 + 3.9);
    // Deviations from 3.9: sum of squares 54.9.
    EXPECT_NEAR(m.variance, 5.49, 1e-12);
    EXPECT_NEAR(m.sdSample, std::sqrt(54.9 / 9), 1e-12);
    const auto flat = measure(std::vector<double>{1e8 + 1, 1e8 + 2}, 0);
    EXPECT_NEAR(flat.variance, 0.25, 1e-12);
    EXPECT_NEAR(flat.skewness, 0, 1e-12);
}

TEST(PairSums, OnlyPairsWithBothValues) {
    // The fourth case has X missing (0) and Y present: it counts in Y alone.
    const std::vector<double> x = {1, 2, 3, 0, 4, 5, 6}, y = {2, 4, 5, 8, 4, 5, 9};
    const auto p = stats::pairSums(x, 0, y, 9);
    EXPECT_EQ(p.n, 5);
    EXPECT_DOUBLE_EQ(p.sumX, 15);
    EXPECT_DOUBLE_EQ(p.sumSquaresX, 55);
    EXPECT_DOUBLE_EQ(p.sumY, 20);
    EXPECT_DOUBLE_EQ(p.sumSquaresY, 86);
    EXPECT_DOUBLE_EQ(p.sumXY, 66);
    // S_xy = 30, S_xx = 50, S_yy = 30 of the textbook formulas, over n.
    EXPECT_DOUBLE_EQ(p.cxy * 5, 30);
    EXPECT_DOUBLE_EQ(p.cxx * 5, 50);
    EXPECT_DOUBLE_EQ(p.cyy * 5, 30);
    EXPECT_EQ(measure(y, 9).n, 6);
}

}  // namespace
