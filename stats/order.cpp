#include "stats/order.h"

#include <algorithm>
#include <cmath>

namespace stats {

double atPosition(std::span<const double> v, double p) {
    const std::size_t n = v.size();
    if (n == 0) return 0;
    if (!(p > 1)) return v[0];
    if (p >= static_cast<double>(n)) return v[n - 1];
    const double whole = std::floor(p);
    const double f = p - whole;
    const std::size_t k = static_cast<std::size_t>(whole);  // 1-based
    if (f == 0) return v[k - 1];
    return v[k - 1] + (v[k] - v[k - 1]) * f;
}

OrderMeasures measureSorted(std::span<const double> v) {
    OrderMeasures m;
    const std::size_t n = v.size();
    if (n == 0) return m;
    const std::size_t half = n / 2;
    m.median = n % 2 == 1 ? v[half] : (v[half - 1] + v[half]) / 2;
    const double q = static_cast<double>(n + 1) / 4;
    m.firstQuartile = atPosition(v, q);
    m.thirdQuartile = atPosition(v, q * 3);
    // A later run must exceed the best count, so ties go to the smallest value.
    std::int64_t run = 1, best = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (v[i] == v[i - 1]) {
            if (++run > best) {
                best = run;
                m.mode = v[i];
            }
        } else {
            run = 1;
        }
    }
    m.hasMode = best > 0;
    m.modeCount = best;
    if (!m.hasMode) m.mode = 0;
    return m;
}

OrderMeasures orderMeasures(std::span<const double> values, double missing, std::vector<double>& work) {
    work.clear();
    work.reserve(values.size());
    for (double x : values)
        if (x != missing) work.push_back(x);
    // Introsort: O(n log n) whatever the order or the ties.
    std::sort(work.begin(), work.end());
    return measureSorted(work);
}

}  // namespace stats
