#include "common/moments.h"

#include <algorithm>
#include <cmath>

#include "common/sums.h"

namespace common {

namespace {

// One weight per value, or 1 for each when there are none; the unweighted
// form multiplies by nothing, so its figures are the plain formulas' own.
template <bool Weighted>
struct Weights {
    std::span<const double> w;
    double operator[](std::size_t i) const {
        if constexpr (Weighted) return w[i];
        return 1;
    }
};

// First pass: count, raw sums, range, and the mean from the sum of
// deviations from the first value (exact for values of equal magnitude).
template <bool Weighted>
void firstPass(Moments& m, std::span<const double> values, Weights<Weighted> w, double skip) {
    CompensatedPair sums, shiftedAndWeight;
    double shift = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (v == skip) continue;
        if (m.cases == 0) {
            shift = m.min = m.max = v;
        } else {
            if (v < m.min) m.min = v;
            if (v > m.max) m.max = v;
        }
        ++m.cases;
        const double wi = w[i];
        sums.add(wi * v, wi * (v * v));
        shiftedAndWeight.add(wi * (v - shift), wi);
    }
    m.weight = Weighted ? shiftedAndWeight.second() : static_cast<double>(m.cases);
    m.sum = sums.first();
    m.sumSquares = sums.second();
    if (m.cases == 0) return;
    m.mean = shift + shiftedAndWeight.first() / m.weight;
    if (std::isfinite(m.mean)) return;
    double scaled = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] != skip) scaled += w[i] / m.weight * values[i];
    m.mean = scaled;
}

// Second pass: central sums of powers. What is left of the mean's error (the
// deviations' own sum e) is taken out by the binomial expansion.
template <bool Weighted>
void secondPass(Moments& m, std::span<const double> values, Weights<Weighted> w, double skip) {
    double e = 0, s2 = 0, s3 = 0, s4 = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (v == skip) continue;
        const double wi = w[i], d = v - m.mean, d2 = d * d;
        e += wi * d;
        s2 += wi * d2;
        s3 += wi * (d2 * d);
        s4 += wi * (d2 * d2);
    }
    // Deviations past the range of a real leave the mean as it stands.
    if (!std::isfinite(e)) e = 0;
    const double de = e / m.weight;
    m.mean += de;
    const double c2 = s2 - e * de;
    m.ss = c2 > 0 ? c2 : 0;
    m.s3 = s3 - 3 * de * s2 + 2 * de * de * e;
    m.s4 = s4 - 4 * de * s3 + 6 * de * de * s2 - 3 * de * de * de * e;
}

template <bool Weighted>
Moments momentsOf(std::span<const double> values, Weights<Weighted> w, double skip) {
    Moments m;
    firstPass(m, values, w, skip);
    if (m.cases == 0) return m;
    if (m.constant()) {
        m.mean = m.min;
        return m;
    }
    secondPass(m, values, w, skip);
    return m;
}

}  // namespace

Moments moments(std::span<const double> values, std::span<const double> weights, double skip) {
    if (weights.empty()) return momentsOf(values, Weights<false>{}, skip);
    return momentsOf(values.first(std::min(values.size(), weights.size())), Weights<true>{weights}, skip);
}

}  // namespace common
