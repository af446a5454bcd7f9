/*
 * Checks the ranks and the sort on small worked cases, then against slower reference methods on
 * generated columns that repeat from run to run.
 */
#include "worksheet/math/order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using worksheet::math::rankAverage;
using worksheet::math::sortAscending;

TEST(Rank, WorkedExamples) {
    EXPECT_EQ(rankAverage(std::vector<double>{4, 2, 4, 9}), (std::vector<double>{2.5, 1, 2.5, 4}));
    EXPECT_EQ(rankAverage(std::vector<double>{7, 7, 7}), (std::vector<double>{2, 2, 2}));
    EXPECT_EQ(rankAverage(std::vector<double>{}), (std::vector<double>{}));
    // The two zeros tie at positions 2 and 3 although their bits differ.
    EXPECT_EQ(rankAverage(std::vector<double>{-0.0, 0.0, -1}), (std::vector<double>{2.5, 2.5, 1}));
}

// Long enough for the radix path, with negatives, ties, zeros of both signs
// and magnitudes across the whole range.
std::vector<double> mixedColumn(std::size_t n) {
    std::vector<double> x(n);
    std::uint64_t s = 12345;
    for (auto& v : x) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // kind is the top four bits of s, and u starts with the same bits, so kind also fixes the
        // range of u.
        const int kind = static_cast<int>(s >> 60);
        const double u = static_cast<double>(s >> 11) / 9007199254740992.0;
        // Whole numbers from -10 to -6 come first, for u below 0.25, so ties are plentiful; then
        // -0.0; then reals from -125000 to 250000; then reals from 2.5e299 to 5e299.
        v = kind < 4 ? static_cast<int>(u * 20) - 10 : kind < 6 ? -0.0 : kind < 12 ? (u - 0.5) * 1e6 : (u - 0.5) * 1e300;
    }
    return x;
}

TEST(Sort, AgreesWithAComparisonSort) {
    for (std::size_t n : {0u, 1u, 7u, 255u, 256u, 100000u}) {
        const auto x = mixedColumn(n);
        auto expected = x;
        std::sort(expected.begin(), expected.end());
        const auto sorted = sortAscending(x);
        ASSERT_EQ(sorted.size(), n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(sorted[i], expected[i]) << n << " at " << i;
    }
}

TEST(Rank, AgreesWithCountingLessAndEqual) {
    // rank = #less + (#equal + 1) / 2, counted by brute force.
    for (std::size_t n : {9u, 600u}) {
        const auto x = mixedColumn(n);
        const auto r = rankAverage(x);
        for (std::size_t i = 0; i < n; ++i) {
            double less = 0, equal = 0;
            // For a 4 in 4 2 4 9, less = 1 and equal = 2, which gives 1 + 3 / 2 = 2.5.
            for (double v : x) less += v < x[i], equal += v == x[i];
            ASSERT_EQ(r[i], less + (equal + 1) / 2) << n << " row " << i;
        }
    }
}

}  // namespace
