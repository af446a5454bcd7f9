// MANN-Whitney: the rank-sum test of two samples.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace worksheet::math {

struct RankSumTest {
    std::int64_t n1 = 0, n2 = 0;
    double r1 = 0, r2 = 0;  // rank sums of the first (x) and second (y) sample
    double u1 = 0, u2 = 0, u = 0;
    double t = 0;  // (U - n1 n2 / 2) / its standard deviation, without a tie correction
    // p of t with n1 + n2 - 2 degrees of freedom; not for two single values.
    bool pDefined = false;
    std::int64_t df = 0;
    double p = 0;  // one-tailed
};

// The samples joined as the worksheet joins them: y first, then x.
std::vector<double> joinForRanking(std::span<const double> x, std::span<const double> y);

// From the mean ranks of the joined values, whose first n2 belong to y.
RankSumTest rankSumTest(std::span<const double> joinedRanks, std::int64_t n2);

// Both steps; empty samples give a test of zeros.
RankSumTest rankSumTest(std::span<const double> x, std::span<const double> y);

}  // namespace worksheet::math
