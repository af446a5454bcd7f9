#include "stats/bivariate.h"

#include <cmath>

#include "stats/student.h"

namespace stats {

Correlation correlate(const PairSums& s) {
    Correlation c;
    // Frequency weights: n is the weights' sum, taken to the nearest whole
    // number of degrees of freedom (whole weights give n - 2 exactly).
    c.df = s.weight == static_cast<double>(s.n) ? s.n - 2 : static_cast<std::int64_t>(std::floor(s.weight - 2 + 0.5));
    if (s.cxx <= 0 || s.cyy <= 0) {
        c.rUndefined = c.tUndefined = Undefined::NoVariation;
        return c;
    }
    // One root of the product is exact for a perfect fit of whole numbers.
    double den = std::sqrt(s.cxx * s.cyy);
    if (!std::isfinite(den) || den == 0) den = std::sqrt(s.cxx) * std::sqrt(s.cyy);
    double r = s.cxy / den;
    // Rounding can carry a perfect fit just past 1.
    if (r > 1) r = 1;
    if (r < -1) r = -1;
    c.r = r;
    if (c.df < 1) {
        c.tUndefined = Undefined::TooFewCases;
        return c;
    }
    const double rest = (1 - r) * (1 + r);  // 1 - r^2 without cancelling
    // Within rounding of a perfect fit, t would be a figure of the rounding.
    if (rest < 1e-14) {
        c.tUndefined = Undefined::PerfectFit;
        return c;
    }
    c.t = r * std::sqrt(static_cast<double>(c.df) / rest);
    c.p = StudentTTail(std::fabs(c.t), c.df);
    return c;
}

Regression regress(const PairSums& s) {
    Regression g;
    if (s.cxx <= 0) return g;
    g.defined = true;
    g.b = s.cxy / s.cxx;
    g.a = s.meanY - g.b * s.meanX;
    return g;
}

MeanDifference welch(const Sample& first, const Sample& second) {
    MeanDifference d;
    if (first.n < 2 || second.n < 2) {
        d.undefined = Undefined::TooFewCases;
        return d;
    }
    const double w = first.variance / first.n;
    const double u = second.variance / second.n;
    if (!(u + w > 0)) {
        d.undefined = Undefined::NoVariation;
        return d;
    }
    d.t = std::fabs(first.mean - second.mean) / std::sqrt(u + w);
    d.df = (u + w) * (u + w) /
           (u * u / (second.n - 1) + w * w / (first.n - 1));
    d.dfUsed = wholeDegrees(d.df);
    d.p = StudentTTail(d.t, d.dfUsed);
    return d;
}

std::int64_t wholeDegrees(double df) {
    const double whole = std::floor(df + 0.5);
    // Catches NaN too. The bound below keeps the cast within the range of a 64-bit integer.
    if (!(whole >= 1)) return 1;
    return whole > 9e15 ? static_cast<std::int64_t>(9e15) : static_cast<std::int64_t>(whole);
}

namespace {

struct GroupSums {
    std::int64_t cases = 0;
    double n = 0;  // the weights' sum
    double shift = 0;
    double sum = 0, sumSquares = 0;  // of Y - shift
};

void finish(const GroupSums& g, Group& out) {
    out.n = g.n;
    if (g.cases == 0) return;
    const double n = g.n;
    const double d = g.sum / n;
    out.mean = g.shift + d;
    if (!(n > 1)) return;
    double ss = g.sumSquares - g.sum * d;
    if (ss < 0) ss = 0;
    out.variance = ss / (n - 1);
    out.sd = std::sqrt(out.variance);
    out.stdError = out.sd / std::sqrt(n);
}

}  // namespace

GroupTest groupTest(std::span<const double> x, double missingX, std::span<const double> y, double missingY,
                    GroupRange first, GroupRange second, std::span<const double> weights) {
    // Deviations from each group's own first value keep the sums small, so
    // the variance keeps its digits however large the values.
    GroupSums g[2];
    const GroupRange range[2] = {first, second};
    std::size_t cases = x.size() < y.size() ? x.size() : y.size();
    if (!weights.empty() && weights.size() < cases) cases = weights.size();
    for (std::size_t i = 0; i < cases; ++i) {
        const double a = x[i], b = y[i], w = weights.empty() ? 1.0 : weights[i];
        if (a == missingX || b == missingY) continue;
        for (int k = 0; k < 2; ++k) {
            if (!(range[k].min <= a && a <= range[k].max)) continue;
            GroupSums& s = g[k];
            if (s.cases++ == 0) s.shift = b;
            s.n += w;
            const double d = b - s.shift;
            s.sum += w * d;
            s.sumSquares += w * (d * d);
        }
    }
    GroupTest t;
    finish(g[0], t.first);
    finish(g[1], t.second);
    t.difference = welch({t.first.n, t.first.mean, t.first.variance}, {t.second.n, t.second.mean, t.second.variance});
    return t;
}

}  // namespace stats
