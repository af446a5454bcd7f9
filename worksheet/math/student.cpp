#include "worksheet/math/student.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace worksheet::math {
namespace {

constexpr std::int64_t kSeriesLimit = 1'000'000;

// Normal upper tail at |t| corrected for nu (Abramowitz and Stegun 26.7.8).
double largeNuTail(double t, double nu) {
    const double z = std::fabs(t) * (1 - 1 / (4 * nu)) / std::sqrt(1 + t * t / (2 * nu));
    return 0.5 * std::erfc(z / std::numbers::sqrt2);
}

}  // namespace

double TDistribution(double t, std::int64_t nu) {
    if (std::isnan(t) || nu < 1) return std::numeric_limits<double>::quiet_NaN();
    if (std::isinf(t)) return 0;
    if (nu > kSeriesLimit) return largeNuTail(t, static_cast<double>(nu));

    const double theta = std::atan(t / std::sqrt(static_cast<double>(nu)));
    const double s = std::sin(theta), c = std::cos(theta), c2 = c * c;
    double a;
    if (nu % 2 == 1) {
        a = theta;
        if (nu > 1) {
            double term = 1, sum = 1;
            for (std::int64_t k = 2; k <= nu - 3; k += 2) {
                term *= c2 * static_cast<double>(k) / static_cast<double>(k + 1);
                sum += term;
                if (term < sum * 1e-17) break;  // the rest no longer changes the sum
            }
            a += s * c * sum;
        }
        a *= 2 / std::numbers::pi;
    } else {
        double term = 1, sum = 1;
        for (std::int64_t k = 2; k <= nu - 2; k += 2) {
            term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
            sum += term;
            if (term < sum * 1e-17) break;
        }
        a = s * sum;
    }
    double p = (1 - a) / 2;
    if (p > 0.5) p = 1 - p;
    return p < 0 ? 0 : p;
}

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
