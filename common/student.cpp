#include "common/student.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace common {
namespace {

constexpr std::int64_t kSeriesLimit = 1'000'000;

// Twice the normal upper tail at t corrected for df (26.7.8).
double largeDfTails(double t, double df) {
    const double z = t * (1 - 1 / (4 * df)) / std::sqrt(1 + t * t / (2 * df));
    return std::erfc(z / std::numbers::sqrt2);
}

}  // namespace

double studentTwoTail(double t, std::int64_t df) {
    if (std::isnan(t) || df < 1) return std::numeric_limits<double>::quiet_NaN();
    t = std::fabs(t);
    if (std::isinf(t)) return 0.0;
    const double n = static_cast<double>(df);
    if (df > kSeriesLimit) return largeDfTails(t, n);
    const double theta = std::atan(t / std::sqrt(n));
    const double s = std::sin(theta);
    // cos^2 theta = df / (df + t^2), without the cancellation of 1 - sin^2.
    const double c2 = n / (n + t * t);
    const bool odd = df % 2 == 1;
    double sum = 0;
    if (df > 1) {
        double term = odd ? std::sqrt(c2) : 1.0;
        std::int64_t k = odd ? 3 : 2;
        sum = term;
        // The terms only shrink, each by at least c2, so what is left after a
        // term is below term / (1 - c2): stop once that cannot reach the sum.
        const double rest = c2 < 1 ? 1.0 / (1.0 - c2) : HUGE_VAL;
        while (k < df) {
            term *= c2 * static_cast<double>(k - 1) / static_cast<double>(k);
            sum += term;
            k += 2;
            if (term == 0 || term * rest < sum * 1e-17) break;
        }
        sum *= s;
    }
    if (odd) sum = (sum + theta) * (2 / std::numbers::pi);
    const double p = 1.0 - sum;
    return p < 0 ? 0.0 : (p > 1 ? 1.0 : p);
}

}  // namespace common
