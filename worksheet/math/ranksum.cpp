/*
 * Tests whether two samples differ by ranking them as one column. The ranks have to arrive with
 * those of y in front, because they are cut at n2 into the two rank sums. These give a U for each
 * sample, and the smaller one becomes a t for the Student tail.
 */
#include "worksheet/math/ranksum.h"

#include <algorithm>
#include <cmath>

#include "common/sums.h"
#include "worksheet/math/order.h"
#include "worksheet/math/student.h"

namespace worksheet::math {

std::vector<double> joinForRanking(std::span<const double> x, std::span<const double> y) {
    std::vector<double> joined;
    joined.reserve(x.size() + y.size());
    joined.insert(joined.end(), y.begin(), y.end());
    joined.insert(joined.end(), x.begin(), x.end());
    return joined;
}

RankSumTest rankSumTest(std::span<const double> joinedRanks, std::int64_t n2) {
    RankSumTest r;
    const auto total = static_cast<std::int64_t>(joinedRanks.size());
    r.n2 = std::clamp<std::int64_t>(n2, 0, total);
    r.n1 = total - r.n2;
    if (r.n1 == 0 || r.n2 == 0) return r;
    const auto split = static_cast<std::size_t>(r.n2);
    // Ranks are halves at worst, so these sums are exact.
    r.r2 = common::compensatedSum(joinedRanks.first(split));
    r.r1 = common::compensatedSum(joinedRanks.subspan(split));
    const double n1 = static_cast<double>(r.n1), n2d = static_cast<double>(r.n2);
    // For x = {1, 2} and y = {3, 4} the rank sums are r1 = 3 and r2 = 7, so u1 = 4 + 3 - 3 = 4 and
    // u2 = 4 + 3 - 7 = 0. The two add up to n1 n2, so the smaller is at most half of it and t is
    // not positive.
    r.u1 = n1 * n2d + n1 * (n1 + 1) / 2 - r.r1;
    r.u2 = n1 * n2d + n2d * (n2d + 1) / 2 - r.r2;
    r.u = std::min(r.u1, r.u2);
    r.t = (r.u - n1 * n2d / 2) / std::sqrt(n1 * n2d * (n1 + n2d + 1) / 12);
    r.df = r.n1 + r.n2 - 2;
    if (r.df >= 1) {
        r.pDefined = true;
        r.p = TDistribution(r.t, r.df);
    }
    return r;
}

RankSumTest rankSumTest(std::span<const double> x, std::span<const double> y) {
    const auto ranks = rankAverage(joinForRanking(x, y));
    return rankSumTest(ranks, static_cast<std::int64_t>(y.size()));
}

}  // namespace worksheet::math
