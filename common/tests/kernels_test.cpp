// The numeric kernels both statistics programs share: the compensated sum,
// the moments, the Student t tails and the radix sort of doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "common/moments.h"
#include "common/radix_sort.h"
#include "common/student.h"
#include "common/sums.h"

namespace {

TEST(CompensatedSum, KeepsTheDigitsAPlainSumDrops) {
    struct Case {
        std::vector<double> values;
        double sum;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{1e16, 1, -1e16}, 1},
        {{1, 1e100, 1, -1e100}, 2},
        {std::vector<double>(10, 0.1), 1},  // a plain sum gives 0.9999999999999999
        {{1e8 + 0.1, 1e8 + 0.2, 1e8 + 0.3, -3e8}, 0.5999999940395355},  // the doubles' exact sum (Python fractions)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::compensatedSum(c.values), c.sum) << c.values.size();
        // Each lane of a pair takes the same steps; the second gets the
        // values negated, so a lane mixed into the other shows.
        common::CompensatedPair pair;
        for (double v : c.values) pair.add(v, -v);
        EXPECT_EQ(pair.first(), c.sum) << c.values.size();
        EXPECT_EQ(pair.second(), -c.sum) << c.values.size();
    }
}

// A whole weight w is w copies of the value, to the last bit that matters.
TEST(Moments, WholeWeightsAreReplicatedValues) {
    const std::vector<double> values = {1e8 + 0.25, 1e8 + 3, 1e8 - 7.5, 1e8 + 1};
    const std::vector<double> weights = {3, 1, 2, 5};
    std::vector<double> replicated;
    for (std::size_t i = 0; i < values.size(); ++i)
        replicated.insert(replicated.end(), static_cast<std::size_t>(weights[i]), values[i]);
    const common::Moments w = common::moments(values, weights), r = common::moments(replicated);
    EXPECT_EQ(w.cases, 4);
    EXPECT_EQ(w.weight, 11);
    EXPECT_EQ(r.weight, 11);
    EXPECT_DOUBLE_EQ(w.sum, r.sum);
    EXPECT_DOUBLE_EQ(w.mean, r.mean);
    EXPECT_NEAR(w.ss, r.ss, 1e-9 * r.ss);
    EXPECT_NEAR(w.s3, r.s3, 1e-9 * std::fabs(r.s3));
    EXPECT_NEAR(w.s4, r.s4, 1e-9 * r.s4);
    EXPECT_EQ(w.min, 1e8 - 7.5);
    EXPECT_EQ(w.max, 1e8 + 3);
}

TEST(Moments, FractionalWeightsSkipCodeAndEqualValues) {
    // 1, 2, 4 weighted 0.5, 1.5, 2 (9 skipped): sum of weights 4, mean 11.5 / 4,
    // central sum of squares 0.5 * 1.875^2 + 1.5 * 0.875^2 + 2 * 1.125^2.
    const std::vector<double> values = {1, 9, 2, 4}, weights = {0.5, 7, 1.5, 2};
    const common::Moments m = common::moments(values, weights, 9);
    EXPECT_EQ(m.cases, 3);
    EXPECT_EQ(m.weight, 4);
    EXPECT_EQ(m.sum, 11.5);
    EXPECT_EQ(m.sumSquares, 0.5 + 6 + 32);
    EXPECT_DOUBLE_EQ(m.mean, 2.875);
    EXPECT_DOUBLE_EQ(m.ss, 5.4375);
    // Equal values: the mean is the value itself and no residue is left.
    const std::vector<double> same(7, 0.1);
    const common::Moments c = common::moments(same);
    EXPECT_TRUE(c.constant());
    EXPECT_EQ(c.mean, 0.1);
    EXPECT_EQ(c.ss, 0);
    EXPECT_TRUE(common::moments(std::vector<double>{9, 9}, {}, 9).empty());
    // A sum past the range of a real, of values within it.
    const std::vector<double> huge = {1.5e308, -1.7e308, 1.7e308};
    EXPECT_DOUBLE_EQ(common::moments(huge).mean, 0.5e308);
}

TEST(StudentTwoTail, ClosedFormsSymmetryAndDomain) {
    // df 1 is the Cauchy distribution; df 2 has 1 - t / sqrt(2 + t^2).
    for (double t : {0.0, 0.1, 0.7, 3.0, 40.0}) {
        EXPECT_NEAR(common::studentTwoTail(t, 1), 1 - 2 * std::atan(t) / std::numbers::pi, 1e-15) << t;
        EXPECT_NEAR(common::studentTwoTail(t, 2), 1 - t / std::sqrt(2 + t * t), 1e-15) << t;
        EXPECT_EQ(common::studentTwoTail(-t, 7), common::studentTwoTail(t, 7)) << t;
    }
    EXPECT_EQ(common::studentTwoTail(0, 9), 1.0);
    EXPECT_EQ(common::studentTwoTail(HUGE_VAL, 5), 0.0);
    EXPECT_TRUE(std::isnan(common::studentTwoTail(1, 0)));
    EXPECT_TRUE(std::isnan(common::studentTwoTail(1, -3)));
    EXPECT_TRUE(std::isnan(common::studentTwoTail(NAN, 3)));
}

TEST(StudentTwoTail, SeriesAndNormalLimitMeetAtAMillion) {
    for (double t : {0.05, 1.0, 1.96, 4.0}) {
        EXPECT_NEAR(common::studentTwoTail(t, 1'000'000), common::studentTwoTail(t, 1'000'001), 1e-10) << t;
    }
    EXPECT_NEAR(common::studentTwoTail(1.96, 1'000'001), std::erfc(1.96 / std::sqrt(2.0)), 2e-6);
    // A huge df answers at once rather than summing for ever.
    EXPECT_NEAR(common::studentTwoTail(1e-9, 1'000'000'000'000), 1.0, 1e-9);
}

// Values of every kind: both zeros, subnormals, infinities, many ties.
std::vector<double> awkwardValues(std::size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    const double special[] = {0.0, -0.0, 5e-324, -5e-324, HUGE_VAL, -HUGE_VAL, 1e308, -1e-300, 3.0, 3.0};
    std::vector<double> v(n);
    for (auto& x : v) {
        switch (rng() % 4) {
            case 0: x = special[rng() % 10]; break;
            case 1: x = static_cast<double>(static_cast<int>(rng() % 21) - 10); break;
            default: x = std::bit_cast<double>(rng()); if (std::isnan(x)) x = 1.5;
        }
    }
    return v;
}

// A carried value stays with its key, in short runs and in long ones.
TEST(RadixSort, CarriedValuesFollowTheirKeys) {
    std::mt19937_64 random(7);
    for (std::size_t n : {3u, 255u, 100'000u}) {
        std::vector<std::uint64_t> keys;
        std::vector<double> carried;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = static_cast<double>(random() % 1000) - 500.5;
            keys.push_back(common::orderKey(v));
            carried.push_back(v * 2);
        }
        common::radixSort(keys, carried);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << n;
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(carried[i], common::keyValue(keys[i]) * 2) << n << " " << i;
    }
}

// Records sorted as one array come out as the key and carried arrays do:
// the weighted measures add the weights in this order, so ties keep theirs.
TEST(RadixSort, KeyedRecordsSortAsKeysWithCarriedValues) {
    std::mt19937_64 random(11);
    for (std::size_t n : {0u, 5u, 255u, 256u, 100'000u}) {
        std::vector<std::uint64_t> keys;
        std::vector<double> carried;
        std::vector<common::KeyedValue> items;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t k = common::orderKey(static_cast<double>(random() % 50) - 20);
            const double w = static_cast<double>(random() % 7) * 0.25;
            keys.push_back(k);
            carried.push_back(w);
            items.push_back({k, w});
        }
        common::radixSort(keys, carried);
        common::radixSort(items);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(items[i].key, keys[i]) << n << " " << i;
            ASSERT_EQ(items[i].value, carried[i]) << n << " " << i;
        }
    }
}

TEST(RadixSort, OrdersLikeAComparisonSortAndCarriesTheIndex) {
    for (std::size_t n : {0, 1, 2, 255, 256, 257, 5000, 200000}) {
        SCOPED_TRACE(n);
        const auto values = awkwardValues(n, static_cast<unsigned>(n));
        std::vector<std::uint64_t> keys(n), alone(n);
        std::vector<std::uint32_t> index(n);
        for (std::size_t i = 0; i < n; ++i) {
            keys[i] = alone[i] = common::orderKey(values[i]);
            index[i] = static_cast<std::uint32_t>(i);
        }
        common::radixSort(alone);
        common::radixSort(keys, index);
        std::vector<double> want = values;
        // -0 before +0: the comparison that tells them apart.
        std::sort(want.begin(), want.end(), [](double a, double b) {
            return a < b || (a == b && std::signbit(a) && !std::signbit(b));
        });
        std::vector<std::uint32_t> seen(index);
        std::sort(seen.begin(), seen.end());
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(common::keyValue(alone[i])), std::bit_cast<std::uint64_t>(want[i])) << i;
            ASSERT_EQ(keys[i], alone[i]) << i;
            ASSERT_EQ(common::orderKey(values[index[i]]), keys[i]) << i;
            ASSERT_EQ(seen[i], i);  // a permutation
        }
    }
}

// Long runs of equal keys: digits every key shares take no pass, and the
// one key that differs still finds its place with its index.
TEST(RadixSort, LongRunsOfEqualKeys) {
    std::vector<std::uint64_t> keys(900'000, common::orderKey(1.0));
    keys.push_back(common::orderKey(-2.0));
    std::vector<std::uint32_t> index(keys.size());
    for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<std::uint32_t>(i);
    common::radixSort(keys, index);
    EXPECT_EQ(common::keyValue(keys.front()), -2.0);
    EXPECT_EQ(index.front(), 900'000u);
    EXPECT_EQ(common::keyValue(keys.back()), 1.0);
}

}  // namespace
