#include "stats/measures.h"

#include <cmath>

#include "common/sums.h"

namespace stats {
using common::CompensatedSum;

Measures measure(std::span<const double> values, double missing) {
    Measures m;
    // First pass: count, raw sums, range, and the mean from the sum of
    // deviations from the first value (exact for values of equal magnitude).
    CompensatedSum sum, sumSquares;
    CompensatedSum shifted;
    double shift = 0;
    for (double v : values) {
        if (v == missing) continue;
        if (m.n == 0) {
            shift = m.min = m.max = v;
        } else {
            if (v < m.min) m.min = v;
            if (v > m.max) m.max = v;
        }
        ++m.n;
        sum.add(v);
        sumSquares.add(v * v);
        shifted.add(v - shift);
    }
    m.sum = sum.value();
    m.sumSquares = sumSquares.value();
    if (m.n == 0) return m;
    if (!std::isfinite(m.sumSquares)) m.overflow = true;
    const double n = static_cast<double>(m.n);
    m.mean = shift + shifted.value() / n;
    if (m.constant()) {
        m.mean = m.min;
        return m;
    }
    // Second pass: central sums of powers. What is left of the mean's error
    // (the deviations' own sum e) is taken out by the binomial expansion.
    double e = 0, s2 = 0, s3 = 0, s4 = 0;
    for (double v : values) {
        if (v == missing) continue;
        const double d = v - m.mean, d2 = d * d;
        e += d;
        s2 += d2;
        s3 += d2 * d;
        s4 += d2 * d2;
    }
    const double de = e / n;
    m.mean += de;
    const double m2 = s2 - e * de;
    const double m3 = s3 - 3 * de * s2 + 2 * de * de * e;
    const double m4 = s4 - 4 * de * s3 + 6 * de * de * s2 - 3 * de * de * de * e;
    const double c2 = m2 > 0 ? m2 : 0;
    m.variance = c2 / n;
    m.sdPopulation = std::sqrt(m.variance);
    if (!std::isfinite(m.sumSquares) || !std::isfinite(m4) || !std::isfinite(m.sum)) {
        m.overflow = true;
        return m;
    }
    if (m.n >= 2 && c2 > 0) {
        const double s2sample = c2 / (n - 1);
        m.varianceSample = s2sample;
        m.sdSample = std::sqrt(s2sample);
        m.stdError = m.sdSample / std::sqrt(n);
        m.skewness = (m3 / n) / (s2sample * m.sdSample);
        m.kurtosis = (m4 / n) / (s2sample * s2sample) - 3;
    }
    return m;
}

PairSums pairSums(std::span<const double> x, double missingX, std::span<const double> y, double missingY) {
    PairSums p;
    const std::size_t cases = x.size() < y.size() ? x.size() : y.size();
    CompensatedSum sx, sxx, sy, syy, sxy;
    double kx = 0, ky = 0, dx = 0, dy = 0;
    for (std::size_t i = 0; i < cases; ++i) {
        const double a = x[i], b = y[i];
        if (a == missingX || b == missingY) continue;
        if (p.n == 0) kx = a, ky = b;
        ++p.n;
        sx.add(a);
        sxx.add(a * a);
        sy.add(b);
        syy.add(b * b);
        sxy.add(a * b);
        dx += a - kx;
        dy += b - ky;
    }
    p.sumX = sx.value();
    p.sumSquaresX = sxx.value();
    p.sumY = sy.value();
    p.sumSquaresY = syy.value();
    p.sumXY = sxy.value();
    if (p.n == 0) return p;
    const double n = static_cast<double>(p.n);
    p.meanX = kx + dx / n;
    p.meanY = ky + dy / n;
    double ex = 0, ey = 0, cxx = 0, cyy = 0, cxy = 0;
    for (std::size_t i = 0; i < cases; ++i) {
        const double a = x[i], b = y[i];
        if (a == missingX || b == missingY) continue;
        const double u = a - p.meanX, v = b - p.meanY;
        ex += u;
        ey += v;
        cxx += u * u;
        cyy += v * v;
        cxy += u * v;
    }
    p.cxx = cxx - ex * ex / n;
    p.cyy = cyy - ey * ey / n;
    p.cxy = cxy - ex * ey / n;
    if (p.cxx < 0) p.cxx = 0;
    if (p.cyy < 0) p.cyy = 0;
    return p;
}

}  // namespace stats
