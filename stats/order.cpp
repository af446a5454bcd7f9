#include "stats/order.h"

#include <cmath>

#include "common/radix_sort.h"

namespace stats {

namespace {

// Keys in the values' order; -0 is taken as 0 so that equal values have
// equal keys and one run counts for the mode.
std::uint64_t keyOf(double v) { return common::orderKey(v == 0 ? 0.0 : v); }

// The measures of a sorted sequence, read through get(i) (0-based).
template <class Get>
OrderMeasures measureOrdered(std::size_t n, Get&& get) {
    OrderMeasures m;
    if (n == 0) return m;
    auto at = [&](double p) {
        // Positions outside 1..n take the nearest end.
        if (!(p > 1)) return get(0);
        if (p >= static_cast<double>(n)) return get(n - 1);
        const double whole = std::floor(p);
        const double f = p - whole;
        const std::size_t k = static_cast<std::size_t>(whole);  // 1-based
        if (f == 0) return get(k - 1);
        return get(k - 1) + (get(k) - get(k - 1)) * f;
    };
    const std::size_t half = n / 2;
    m.median = n % 2 == 1 ? get(half) : (get(half - 1) + get(half)) / 2;
    const double q = static_cast<double>(n + 1) / 4;
    m.firstQuartile = at(q);
    m.thirdQuartile = at(q * 3);
    // A later run must exceed the best count, so ties go to the smallest value.
    std::int64_t run = 1, best = 0;
    double before = get(0);
    for (std::size_t i = 1; i < n; ++i) {
        const double v = get(i);
        if (v == before) {
            if (++run > best) {
                best = run;
                m.mode = v;
            }
        } else {
            run = 1;
        }
        before = v;
    }
    m.hasMode = best > 0;
    m.modeCount = best;
    if (!m.hasMode) m.mode = 0;
    return m;
}

}  // namespace

OrderMeasures measureSorted(std::span<const double> v) {
    return measureOrdered(v.size(), [&](std::size_t i) { return v[i]; });
}

OrderMeasures orderMeasures(std::span<const double> values, double missing, SortBuffer& work) {
    work.clear();
    work.reserve(values.size());
    for (double x : values)
        if (x != missing) work.push_back(keyOf(x));
    common::radixSort(work);
    return measureOrdered(work.size(), [&](std::size_t i) { return common::keyValue(work[i]); });
}

}  // namespace stats
