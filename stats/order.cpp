#include "stats/order.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace stats {

namespace {

constexpr std::uint64_t kSign = 1ULL << 63;

// Negative values reversed below the positive ones; -0 is taken as 0 so that
// equal values have equal keys.
std::uint64_t keyOf(double v) {
    if (v == 0) v = 0;
    const auto b = std::bit_cast<std::uint64_t>(v);
    return (b & kSign) ? ~b : b | kSign;
}

double valueOf(std::uint64_t k) { return std::bit_cast<double>((k & kSign) ? k & ~kSign : ~k); }

// In-place most-significant-digit radix sort, a byte at a time, small runs
// left to the comparison sort.
void radixSort(std::uint64_t* first, std::uint64_t* last, int shift) {
    for (;;) {
        const std::size_t n = static_cast<std::size_t>(last - first);
        if (n < 256 || shift < 0) {
            std::sort(first, last);
            return;
        }
        std::size_t count[256] = {};
        for (const std::uint64_t* p = first; p != last; ++p) ++count[(*p >> shift) & 255];
        if (count[(*first >> shift) & 255] == n) {  // one bucket: next byte
            shift -= 8;
            continue;
        }
        std::size_t next[256], end[256], pos = 0;
        for (int b = 0; b < 256; ++b) {
            next[b] = pos;
            pos += count[b];
            end[b] = pos;
        }
        for (int b = 0; b < 256; ++b) {
            while (next[b] < end[b]) {
                std::uint64_t v = first[next[b]];
                std::size_t d = (v >> shift) & 255;
                while (d != static_cast<std::size_t>(b)) {
                    std::swap(v, first[next[d]++]);
                    d = (v >> shift) & 255;
                }
                first[next[b]++] = v;
            }
        }
        if (shift == 0) return;
        std::size_t from = 0;
        for (int b = 0; b < 256; ++b) {
            if (count[b] > 1) radixSort(first + from, first + from + count[b], shift - 8);
            from += count[b];
        }
        return;
    }
}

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
    radixSort(work.data(), work.data() + work.size(), 56);
    return measureOrdered(work.size(), [&](std::size_t i) { return valueOf(work[i]); });
}

}  // namespace stats
