#include "worksheet/math/student.h"

#include <cmath>
#include <limits>

#include "common/student.h"

namespace worksheet::math {
// One tail of the shared two-tailed kernel. NaN outside the domain: the
// worksheet's callers refuse such arguments with their own messages, where
// PX-STATS shows a probability of 1.
double TDistribution(double t, std::int64_t nu) { return common::studentTwoTail(t, nu) / 2; }

double TQuantile(double p, std::int64_t nu) {
    if (!(p > 0 && p < 1) || nu < 1) return std::numeric_limits<double>::quiet_NaN();
    const double q = 0.5 - std::fabs(p - 0.5);
    const double w = std::sqrt(-2 * std::log(q));
    double z = w - (2.30753 + 0.27061 * w) / (1 + 0.99229 * w + 0.04481 * w * w);
    if (p < 0.5) z = -z;
    const double v = static_cast<double>(nu);
    const double g = z * (1 + 2 / (1 + 8 * v));
    return std::sqrt(v * std::expm1(g * g / v));
}

}  // namespace worksheet::math
