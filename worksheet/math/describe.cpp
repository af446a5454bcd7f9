#include "worksheet/math/describe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/moments.h"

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
    // Every value of a column counts once: no missing code, no weights.
    const common::Moments k = common::moments(x);
    s.n = k.cases;
    if (k.empty()) return s;
    s.min = k.min;
    s.max = k.max;
    s.sum = k.sum;
    s.mean = k.mean;
    s.median = median(x);
    const double n = k.weight;
    s.sdPopulation = std::sqrt(k.ss / n);
    if (s.n >= 2) {
        s.sampleDefined = true;
        s.sdSample = std::sqrt(k.ss / (n - 1));
    }
    return s;
}

}  // namespace worksheet::math
