#include "worksheet/math/describe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "worksheet/math/moments.h"

namespace worksheet::math {

double median(std::span<const double> x) {
    const std::size_t n = x.size();
    if (n == 0) return 0;
    std::vector<double> work(x.begin(), x.end());
    const auto mid = work.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(work.begin(), mid, work.end());
    if (n % 2 == 1) return *mid;
    // The value at position n/2 is the largest of the lower half.
    const double lower = *std::max_element(work.begin(), mid);
    // Halving first gives the same double as (lower + upper) / 2 without
    // overflowing near the top of the range.
    return lower / 2 + *mid / 2;
}

ColumnStatistics describe(std::span<const double> x) {
    ColumnStatistics s;
    s.n = static_cast<std::int64_t>(x.size());
    if (x.empty()) return s;
    s.min = s.max = x[0];
    for (double v : x) {
        if (v > s.max) s.max = v;
        if (v < s.min) s.min = v;
    }
    s.sum = compensatedSum(x);
    s.mean = stableMean(x);
    s.median = median(x);
    const double ss = sumSquaredDeviations(x, s.mean);
    const double n = static_cast<double>(x.size());
    s.sdPopulation = std::sqrt(ss / n);
    if (s.n >= 2) {
        s.sampleDefined = true;
        s.sdSample = std::sqrt(ss / (n - 1));
    }
    return s;
}

}  // namespace worksheet::math
