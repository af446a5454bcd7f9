/*
 * Computes the figures of one variable from its moments, and the sums over the valid pairs of two.
 * measure() fills its result in stages and returns early once the remaining figures have no
 * meaning, leaving them at 0. pairSums() goes over the data twice, since the central sums need the
 * means from the first pass. Both keep raw sums for printing apart from the central ones used in
 * formulas.
 */
#include "stats/measures.h"

#include <cmath>

#include "common/moments.h"
#include "common/sums.h"

namespace stats {

Measures measure(std::span<const double> values, double missing, std::span<const double> weights) {
    const common::Moments k = common::moments(values, weights, missing);
    Measures m;
    m.n = k.cases;
    m.weight = k.weight;
    m.sum = k.sum;
    m.sumSquares = k.sumSquares;
    m.min = k.min;
    m.max = k.max;
    m.mean = k.mean;
    if (k.empty()) return m;
    if (!std::isfinite(m.sumSquares)) m.overflow = true;
    // Equal values have no spread to divide by; the overflow flag is set before this, so huge
    // constant values still report it.
    if (k.constant()) return m;
    const double n = k.weight;
    m.variance = k.ss / n;
    m.sdPopulation = std::sqrt(m.variance);
    if (!std::isfinite(m.sumSquares) || !std::isfinite(k.s4) || !std::isfinite(m.sum)) {
        m.overflow = true;
        return m;
    }
    // Frequency weights: n is the weights' sum, so a sample needs more than
    // one case's worth of weight.
    if (n > 1 && k.ss > 0) {
        // Squared deviations of 5 over 4 cases give a population variance of 1.25 above and a
        // sample variance of 1.667 here. The shape figures divide their moments by n but scale
        // them by this sample variance.
        const double s2sample = k.ss / (n - 1);
        m.varianceSample = s2sample;
        m.sdSample = std::sqrt(s2sample);
        m.stdError = m.sdSample / std::sqrt(n);
        m.skewness = (k.s3 / n) / (s2sample * m.sdSample);
        m.kurtosis = (k.s4 / n) / (s2sample * s2sample) - 3;
    }
    return m;
}

PairSums pairSums(std::span<const double> x, double missingX, std::span<const double> y, double missingY,
                  std::span<const double> weights) {
    PairSums p;
    std::size_t cases = x.size() < y.size() ? x.size() : y.size();
    if (!weights.empty() && weights.size() < cases) cases = weights.size();
    auto weight = [&](std::size_t i) { return weights.empty() ? 1.0 : weights[i]; };
    common::CompensatedPair sw, x1, y1;  // (weight, xy), (x, x^2), (y, y^2)
    double kx = 0, ky = 0, dx = 0, dy = 0;
    for (std::size_t i = 0; i < cases; ++i) {
        const double a = x[i], b = y[i], w = weight(i);
        if (a == missingX || b == missingY) continue;
        if (p.n == 0) kx = a, ky = b;
        ++p.n;
        sw.add(w, w * (a * b));
        x1.add(w * a, w * (a * a));
        y1.add(w * b, w * (b * b));
        // Sums offsets from the first valid pair to keep them small: 1000001, 1000002 and 1000006
        // give offsets totalling 6, so a mean of 1000001 + 2.
        dx += w * (a - kx);
        dy += w * (b - ky);
    }
    p.weight = weights.empty() ? static_cast<double>(p.n) : sw.first();
    p.sumX = x1.first();
    p.sumSquaresX = x1.second();
    p.sumY = y1.first();
    p.sumSquaresY = y1.second();
    p.sumXY = sw.second();
    if (p.n == 0) return p;
    const double n = p.weight;
    p.meanX = kx + dx / n;
    p.meanY = ky + dy / n;
    double ex = 0, ey = 0, cxx = 0, cyy = 0, cxy = 0;
    for (std::size_t i = 0; i < cases; ++i) {
        const double a = x[i], b = y[i], w = weight(i);
        if (a == missingX || b == missingY) continue;
        const double u = a - p.meanX, v = b - p.meanY;
        // ex and ey would be 0 if the means were exact; what rounding leaves in them is taken out
        // of the central sums after the loop.
        ex += w * u;
        ey += w * v;
        cxx += w * (u * u);
        cyy += w * (v * v);
        cxy += w * (u * v);
    }
    p.cxx = cxx - ex * ex / n;
    p.cyy = cyy - ey * ey / n;
    p.cxy = cxy - ex * ey / n;
    // Rounding in that correction could leave a tiny negative sum of squares, which has no real
    // root.
    if (p.cxx < 0) p.cxx = 0;
    if (p.cyy < 0) p.cyy = 0;
    return p;
}

}  // namespace stats
