#include "worksheet/math/correlation.h"

#include <algorithm>
#include <cmath>

#include "common/moments.h"

namespace worksheet::math {

Correlation correlate(std::span<const double> u, std::span<const double> v) {
    Correlation c;
    const std::size_t n = std::min(u.size(), v.size());
    c.n = static_cast<std::int64_t>(n);
    if (n == 0) return c;
    // A plain first pass is enough for the means: the deviation sums of the
    // second pass correct what is left of their error.
    double su = 0, sv = 0;
    for (std::size_t i = 0; i < n; ++i) su += u[i], sv += v[i];
    const double nd = static_cast<double>(n);
    c.meanU = std::isfinite(su) ? su / nd : common::moments(u.first(n)).mean;
    c.meanV = std::isfinite(sv) ? sv / nd : common::moments(v.first(n)).mean;
    // Second pass about the means; the sums of the deviations (zero but for
    // rounding) correct what is left of the means' error.
    double du = 0, dv = 0, suu = 0, svv = 0, suv = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = u[i] - c.meanU, y = v[i] - c.meanV;
        du += x, dv += y;
        suu += x * x, svv += y * y, suv += x * y;
    }
    c.suu = suu - du * du / nd;
    c.svv = svv - dv * dv / nd;
    c.suv = suv - du * dv / nd;
    // Checked before the clamp at 0, which would take an overflow (inf - inf)
    // for a column without variation.
    if (!std::isfinite(c.suu) || !std::isfinite(c.svv) || !std::isfinite(c.suv)) return c;
    c.suu = std::max(0.0, c.suu);
    c.svv = std::max(0.0, c.svv);

    if (c.svv > 0) {
        c.lineDefined = true;
        c.b = c.suv / c.svv;
        c.a = c.meanU - c.b * c.meanV;
    }
    if (c.suu > 0 && c.svv > 0) {
        c.rDefined = true;
        double r = c.suv / std::sqrt(c.suu * c.svv);
        r = std::clamp(r, -1.0, 1.0);
        c.r = std::max(r - 0.000001, -0.999999);
        c.df = c.n - 2;
        if (c.df > 0) {
            c.tDefined = true;
            c.t = c.r * std::sqrt(static_cast<double>(c.df) / (1 - c.r * c.r));
        }
    }
    return c;
}

}  // namespace worksheet::math
