#include "worksheet/math/moments.h"

#include <algorithm>
#include <cmath>

namespace worksheet::math {

double stableMean(std::span<const double> x) {
    if (x.empty()) return 0;
    const double n = static_cast<double>(x.size());
    const double m = compensatedSum(x) / n;
    if (std::isfinite(m)) return m;
    // The sum passed the range although the values did not: scale first.
    double s = 0;
    for (double v : x) s += v / n;
    return s;
}

double sumSquaredDeviations(std::span<const double> x, double mean) {
    if (x.empty()) return 0;
    double d = 0, ss = 0;
    for (double v : x) {
        const double e = v - mean;
        d += e;
        ss += e * e;
    }
    return std::max(0.0, ss - d * d / static_cast<double>(x.size()));
}

}  // namespace worksheet::math
