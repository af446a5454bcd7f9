#include "stats/order.h"

#include <algorithm>
#include <cmath>

#include "common/sums.h"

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
    m.modeCount = static_cast<double>(best);
    if (!m.hasMode) m.mode = 0;
    return m;
}

// Distinct values in ascending order with the running sum of their weights.
struct Cumulative {
    std::vector<double> values, through;  // through[d]: weight of values[0..d]
    std::vector<double> own;              // each value's own weight
    double total() const { return through.empty() ? 0 : through.back(); }
    // The value at 1-based position p of the weighted order: the first whose
    // running weight reaches p; positions outside take the nearest end.
    double at(double p) const {
        auto it = std::lower_bound(through.begin(), through.end(), p);
        if (it == through.end()) return values.back();
        return values[static_cast<std::size_t>(it - through.begin())];
    }
    // Between the positions on each side of p, as the unweighted rule.
    double between(double p) const {
        if (!(p > 1)) return values.front();
        if (p >= total()) return values.back();
        const double whole = std::floor(p), f = p - whole;
        if (f == 0) return at(whole);
        return at(whole) + (at(whole + 1) - at(whole)) * f;
    }
};

Cumulative cumulate(std::span<const double> values, std::span<const double> weights, double missing) {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> index;
    for (std::size_t i = 0; i < values.size() && i < weights.size(); ++i)
        if (values[i] != missing) {
            keys.push_back(keyOf(values[i]));
            index.push_back(static_cast<std::uint32_t>(i));
        }
    common::radixSort(keys, index);
    Cumulative c;
    common::CompensatedSum running, own;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        running.add(weights[index[i]]);
        own.add(weights[index[i]]);
        if (i + 1 < keys.size() && keys[i + 1] == keys[i]) continue;
        c.values.push_back(common::keyValue(keys[i]));
        c.through.push_back(running.value());
        c.own.push_back(own.value());
        own = {};
    }
    return c;
}

}  // namespace

OrderMeasures weightedOrderMeasures(std::span<const double> values, std::span<const double> weights, double missing,
                                    SortBuffer&) {
    OrderMeasures m;
    const Cumulative c = cumulate(values, weights, missing);
    if (c.values.empty()) return m;
    const double n = c.total();
    if (std::floor(n) == n) {
        // As the values written out: the middle one, or the mean of the two.
        const double half = std::floor(n / 2);
        m.median = std::fmod(n, 2) == 1 ? c.at(half + 1) : (c.at(half) + c.at(half + 1)) / 2;
    } else {
        m.median = c.between((n + 1) / 2);
    }
    const double q = (n + 1) / 4;
    m.firstQuartile = c.between(q);
    m.thirdQuartile = c.between(q * 3);
    // The smallest of the heaviest values, when it weighs more than one case.
    for (std::size_t d = 0; d < c.values.size(); ++d)
        if (c.own[d] > m.modeCount) m.modeCount = c.own[d], m.mode = c.values[d];
    m.hasMode = m.modeCount > 1;
    if (!m.hasMode) m.mode = 0, m.modeCount = 0;
    return m;
}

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
